/*
 * Names the byte values and fixed ids that NrbfReader.cpp and other code for this format can
 * share, so that raw stream bytes can be compared and cast by name.
 */
#pragma once
// Numeric values of the MS-NRBF binary serialization format that record files use.

#include <cstdint>

namespace pennywhim::nrbf {

enum class RecordType : std::uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberReference = 9,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ObjectNull = 10,
  ArraySinglePrimitive = 15,
  ArraySingleString = 17,
};

// Decides what type detail follows in a class record: a primitive type byte, a class name, a class
// name with library id, or nothing. The reader refuses values above PrimitiveArray, so that must
// stay the highest.
enum class BinaryType : std::uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

// The one array shape the reader accepts, and then just with rank 1.
constexpr std::uint8_t kBinaryArraySingle = 0;

// The fixed texts every file carries. Readers do not depend on them.
inline constexpr char kLibraryName[] =
    "Pennywhim.Records, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr char kFrameListClass[] =
    "System.Collections.Generic.List`1[[SSaveData, Pennywhim.Records, Version=1.0.0.0, "
    "Culture=neutral, PublicKeyToken=null]]";

constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;

}  // namespace pennywhim::nrbf
