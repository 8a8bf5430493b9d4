#pragma once
// Writes the MS-NRBF records that record files use into one growing byte buffer. Numbering,
// queuing and the choice of records are the caller's; this class only lays out bytes.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "records/NrbfFormat.h"
#include "records/SSaveData.h"

namespace pennywhim::nrbf {

struct LayoutMember {
  std::string_view name;
  BinaryType type;
  PrimitiveType primitive = PrimitiveType::Int32;  // Primitive and PrimitiveArray
  std::string_view type_name = {};                 // SystemClass and Class
};

class NrbfWriter {
 public:
  explicit NrbfWriter(std::size_t reserve = 0) { out_.reserve(reserve); }

  // SerializationHeaderRecord and BinaryLibrary.
  void Begin();
  void End();

  // ClassWithMembersAndTypes (`library` true) or SystemClassWithMembersAndTypes.
  void ClassLayout(std::int32_t id, std::string_view name, std::span<const LayoutMember> members,
                   bool library);
  void ClassWithId(std::int32_t id, std::int32_t metadata);

  // Text is written as UTF-8; ill-formed bytes become U+FFFD so the file always reads back.
  void String(std::int32_t id, std::string_view text);
  void Reference(std::int32_t id);
  void Null();
  // ObjectNull, ObjectNullMultiple256 or ObjectNullMultiple by the length of the run.
  void NullRun(std::size_t count);
  void Int32(std::int32_t value);
  void Bool(bool value);

  void IntArray(std::int32_t id, const pennywhim::IntArray& values);
  void BoolArray(std::int32_t id, const pennywhim::BoolArray& values);
  // Only the record head; the caller writes the element slots.
  void StringArrayHead(std::int32_t id, std::int32_t length);
  void ClassArrayHead(std::int32_t id, std::int32_t length, std::string_view class_name);

  std::vector<std::uint8_t> Take() { return std::move(out_); }

 private:
  void Byte(std::uint8_t value) { out_.push_back(value); }
  void Record(RecordType type) { Byte(static_cast<std::uint8_t>(type)); }
  void Text(std::string_view text);

  std::vector<std::uint8_t> out_;
};

}  // namespace pennywhim::nrbf
