#pragma once
// The objects of one MS-NRBF stream as read, before they are matched to a record class. Strings
// point into the input bytes, so a document must not outlive the bytes it was read from.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "records/NrbfFormat.h"

namespace pennywhim::nrbf {

struct Member {
  std::string name;
  BinaryType type = BinaryType::Primitive;
  PrimitiveType primitive = PrimitiveType::Int32;  // Primitive and PrimitiveArray members
  std::string type_name;                           // SystemClass and Class members
};

struct ClassLayout {
  std::string name;
  std::vector<Member> members;
};

// One member value or array element. Strings, arrays and class objects are always `Ref`s to an
// entry of the object table, also when they were written inline.
struct Value {
  enum class Kind : std::uint8_t { Null, Int32, Bool, Ref, Other };
  Kind kind = Kind::Null;
  std::int32_t data = 0;  // the number, the flag, or the object id
};

struct ClassObject {
  std::size_t layout = 0;  // index into Document::layouts
  std::vector<Value> values;
};

struct StringObject {
  std::string_view text;
};

struct PrimitiveArrayObject {
  PrimitiveType type = PrimitiveType::Int32;
  std::int32_t length = 0;
  std::vector<std::int32_t> ints;   // Int32 arrays
  std::vector<std::uint8_t> bools;  // Boolean arrays; other element types are not kept
};

// ArraySingleString and BinaryArray: element slots, kept sparse because null runs can cover
// far more elements than the stream has bytes.
struct SlotArrayObject {
  bool strings = false;  // ArraySingleString
  std::int32_t length = 0;
  std::vector<std::pair<std::int32_t, Value>> entries;  // non-null elements by index, ascending
};

using Object = std::variant<ClassObject, StringObject, PrimitiveArrayObject, SlotArrayObject>;

struct Document {
  std::int32_t root_id = 0;
  std::vector<ClassLayout> layouts;
  std::unordered_map<std::int32_t, Object> objects;

  template <typename T>
  const T* Get(std::int32_t id) const {
    auto it = objects.find(id);
    return it == objects.end() ? nullptr : std::get_if<T>(&it->second);
  }
};

}  // namespace pennywhim::nrbf
