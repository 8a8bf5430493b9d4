/*
 * Lays out MS-NRBF records by appending bytes to one growing vector. Begin writes the stream
 * header and the library record, so it has to come before records that cite the library id; End
 * writes the terminator. Class records and array heads only announce what follows, and the caller
 * must then write exactly that many values in the announced order. Ids and call order are taken as
 * given.
 */
#include "records/NrbfWriter.h"

#include <cstring>
#include <string>

#include "records/Utf8.h"

namespace pennywhim::nrbf {

// Shifting the unsigned value gives little-endian output on hosts of either byte order: 258
// becomes 02 01 00 00, and -1 becomes four FF bytes.
void NrbfWriter::Int32(std::int32_t value) {
  auto v = static_cast<std::uint32_t>(value);
  std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                           static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
  out_.insert(out_.end(), bytes, bytes + 4);
}

void NrbfWriter::Bool(bool value) { Byte(value ? 1 : 0); }

void NrbfWriter::Text(std::string_view text) {
  // Declared outside the branch because `text` may view it until the copy at the end.
  std::string repaired;
  if (!IsValidUtf8(text)) {
    repaired = RepairUtf8(text);
    text = repaired;
  }
  // Measured after the repair, which can change the length. It goes out in 7-bit groups, lowest
  // first, with the high bit set while more follow: 300 becomes AC 02. Empty text still needs its
  // single 00 byte, hence the do-while.
  auto length = static_cast<std::uint32_t>(text.size());
  do {
    std::uint8_t b = length & 0x7F;
    length >>= 7;
    Byte(length ? (b | 0x80) : b);
  } while (length);
  // memcpy, not an element-wise insert: char and uint8_t iterators do not meet in memmove.
  const std::size_t at = out_.size();
  out_.resize(at + text.size());
  // An empty view may hold a null pointer, which memcpy must not be given.
  if (!text.empty()) std::memcpy(out_.data() + at, text.data(), text.size());
}

void NrbfWriter::Begin() {
  Record(RecordType::SerializedStreamHeader);
  // Root id, header id, then format version 1.0.
  Int32(kRootId);
  Int32(-1);
  Int32(1);
  Int32(0);
  Record(RecordType::BinaryLibrary);
  Int32(kLibraryId);
  Text(kLibraryName);
}

void NrbfWriter::End() { Record(RecordType::MessageEnd); }

void NrbfWriter::ClassLayout(std::int32_t id, std::string_view name,
                             std::span<const LayoutMember> members, bool library) {
  Record(library ? RecordType::ClassWithMembersAndTypes
                 : RecordType::SystemClassWithMembersAndTypes);
  Int32(id);
  Text(name);
  Int32(static_cast<std::int32_t>(members.size()));
  // Names, types and type details form three separate runs, so a detail is tied to its member by
  // order alone.
  for (const LayoutMember& m : members) Text(m.name);
  for (const LayoutMember& m : members) Byte(static_cast<std::uint8_t>(m.type));
  for (const LayoutMember& m : members) {
    switch (m.type) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        Byte(static_cast<std::uint8_t>(m.primitive));
        break;
      case BinaryType::SystemClass:
        Text(m.type_name);
        break;
      case BinaryType::Class:
        Text(m.type_name);
        Int32(kLibraryId);
        break;
      // The remaining types have no detail, and a placeholder byte here would shift everything
      // after it.
      default:
        break;
    }
  }
  if (library) Int32(kLibraryId);
}

void NrbfWriter::ClassWithId(std::int32_t id, std::int32_t metadata) {
  Record(RecordType::ClassWithId);
  Int32(id);
  Int32(metadata);
}

void NrbfWriter::String(std::int32_t id, std::string_view text) {
  Record(RecordType::BinaryObjectString);
  Int32(id);
  Text(text);
}

void NrbfWriter::Reference(std::int32_t id) {
  Record(RecordType::MemberReference);
  Int32(id);
}

void NrbfWriter::Null() { Record(RecordType::ObjectNull); }

// Zero writes nothing, so callers can flush without testing. A run of 255 still fits the one-byte
// count; 256 needs the four-byte form.
void NrbfWriter::NullRun(std::size_t count) {
  if (count == 0) return;
  if (count == 1) {
    Null();
  } else if (count < 256) {
    Record(RecordType::ObjectNullMultiple256);
    Byte(static_cast<std::uint8_t>(count));
  } else {
    Record(RecordType::ObjectNullMultiple);
    Int32(static_cast<std::int32_t>(count));
  }
}

void NrbfWriter::IntArray(std::int32_t id, const pennywhim::IntArray& values) {
  Record(RecordType::ArraySinglePrimitive);
  Int32(id);
  Int32(static_cast<std::int32_t>(values.size()));
  Byte(static_cast<std::uint8_t>(PrimitiveType::Int32));
  for (std::int32_t v : values) Int32(v);
}

void NrbfWriter::BoolArray(std::int32_t id, const pennywhim::BoolArray& values) {
  Record(RecordType::ArraySinglePrimitive);
  Int32(id);
  Int32(static_cast<std::int32_t>(values.size()));
  Byte(static_cast<std::uint8_t>(PrimitiveType::Boolean));
  for (bool v : values) Bool(v);
}

void NrbfWriter::StringArrayHead(std::int32_t id, std::int32_t length) {
  Record(RecordType::ArraySingleString);
  Int32(id);
  Int32(length);
}

void NrbfWriter::ClassArrayHead(std::int32_t id, std::int32_t length, std::string_view class_name) {
  Record(RecordType::BinaryArray);
  Int32(id);
  Byte(kBinaryArraySingle);
  // The rank: with one dimension, a single length follows.
  Int32(1);
  Int32(length);
  Byte(static_cast<std::uint8_t>(BinaryType::Class));
  Text(class_name);
  Int32(kLibraryId);
}

}  // namespace pennywhim::nrbf
