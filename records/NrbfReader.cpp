/*
 * Parses an MS-NRBF stream into a Document in a single forward pass. Run checks the header and
 * then takes top-level records until the end marker; RecordOfType dispatches each one, and class
 * members and array elements come back through Record one level deeper. Objects are filed by id
 * and slots refer to them by that id, so references may point forward and are checked once
 * everything is read. Three limits apply throughout: the bytes left, a memory budget and the
 * nesting depth.
 */
#include "records/NrbfReader.h"

#include <cstring>
#include <limits>
#include <string>
#include <unordered_set>

#include "records/Utf8.h"

namespace pennywhim::nrbf {
namespace {

using pw::MakeError;

// Size of one packed value of a fixed-size primitive type, 0 for the variable-sized ones.
std::size_t FixedSize(PrimitiveType type) {
  // Callers use 0 to tell that the length has to be found in the data itself, as for Decimal and
  // Char.
  switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
      return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
      return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
      return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
      return 8;
    default:
      return 0;
  }
}

// What one object and one member layout take in the document's tables, roughly.
constexpr std::size_t kObjectCost = 96;
// Charged per declared member before the member table is allocated.
constexpr std::size_t kMemberCost = sizeof(Member) + 16;

bool KnownPrimitive(std::uint8_t v) {
  return v >= 1 && v <= 16 && v != 4;  // 4 is unused; Null and String are not member types
}

// Serves one stream. The bool methods return false after a failure, with the reason in error_, and
// callers must then stop, since the position and outputs may be half updated.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> bytes, std::size_t max_memory)
      : data_(bytes), memory_left_(max_memory) {}

  pw::Result<Document> Run();

 private:
  // A member or element slot: a value, or for arrays a run of `run` null elements.
  struct Slot {
    // Meaningless when run is above zero; array code has to test run first.
    Value value;
    std::int64_t run = 0;
  };

  // Each advance of pos_ is checked against this beforehand, so pos_ never passes the end and the
  // subtraction cannot wrap.
  std::size_t Left() const { return data_.size() - pos_; }

  bool U8(std::uint8_t& out) {
    if (Left() < 1) return Fail("stream ends early");
    out = data_[pos_++];
    return true;
  }
  bool I32(std::int32_t& out) {
    if (Left() < 4) return Fail("stream ends early");
    // Little-endian: 01 02 00 00 gives 1 + 2 * 256 = 513. The top byte is made unsigned first
    // because shifting it by 24 can reach the sign bit of an int.
    std::uint32_t v = static_cast<std::uint32_t>(data_[pos_]) | data_[pos_ + 1] << 8 |
                      data_[pos_ + 2] << 16 | static_cast<std::uint32_t>(data_[pos_ + 3]) << 24;
    pos_ += 4;
    out = static_cast<std::int32_t>(v);
    return true;
  }
  bool Skip(std::size_t n) {
    // Compared with what is left instead of adding to pos_, where a huge n could overflow.
    if (Left() < n) return Fail("stream ends early");
    pos_ += n;
    return true;
  }
  bool Count(std::int32_t& out, const char* what) {
    if (!I32(out)) return false;
    if (out < 0) return Fail(std::string("negative ") + what);
    return true;
  }

  // Counts what the document takes beyond the input bytes it points into.
  bool Use(std::size_t bytes) {
    // Tested before subtracting, as the unsigned budget would otherwise wrap to a huge value.
    // Nothing is given back later.
    if (bytes > memory_left_) return Fail("the stream would take too much memory");
    memory_left_ -= bytes;
    return true;
  }

  bool Fail(std::string message) {
    // The first message wins, so an outer caller that fails in turn cannot hide the cause. The
    // position is where reading stood, which may be just past the offending value.
    if (error_.empty()) error_ = std::move(message) + " at byte " + std::to_string(pos_);
    return false;
  }

  bool Text(std::string_view& out);
  // Makes a copy, for names that are stored as std::string in the layouts.
  bool Text(std::string& out) {
    std::string_view view;
    if (!Text(view)) return false;
    out.assign(view);
    return true;
  }
  bool NewId(std::int32_t& id);
  bool Record(int depth, bool in_array, Slot& slot);
  bool RecordOfType(std::uint8_t type, int depth, bool in_array, Slot& slot);
  bool Library();
  bool ClassRecord(std::uint8_t type, int depth, std::int32_t& id);
  bool MemberTypes(std::vector<Member>& members);
  bool AdditionalInfo(Member& member);
  bool MemberValue(BinaryType type, PrimitiveType primitive, int depth, Value& out);
  bool PrimitiveValue(PrimitiveType type, Value& out);
  bool PrimitiveArray(std::int32_t& id);
  bool SlotArray(bool strings, int depth, std::int32_t& id);
  bool StringRecord(std::int32_t& id);

  std::span<const std::uint8_t> data_;
  std::size_t memory_left_;
  std::size_t pos_ = 0;
  std::string error_;
  Document doc_;
  // Several ids can share one layout, because a ClassWithId record adds its own id for the layout
  // it reuses.
  std::unordered_map<std::int32_t, std::size_t> layout_of_;  // class object id -> layout
  std::unordered_set<std::int32_t> libraries_;
  // Targets of MemberReference records, kept until Run can check that each one exists.
  std::vector<std::int32_t> references_;
};

bool Reader::Text(std::string_view& out) {
  // 7 bits per byte, low first, at most five bytes for a 31-bit length.
  std::uint32_t length = 0;
  // The high bit says that another byte follows: AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300.
  for (int i = 0;; ++i) {
    std::uint8_t b = 0;
    if (!U8(b)) return false;
    if (i == 4) {
      // Three bits remain for the fifth byte (28 to 30). The mask also refuses its high bit, so a
      // sixth byte is never read.
      if (b & 0xF8) return Fail("string length out of range");
      length |= static_cast<std::uint32_t>(b) << 28;
      break;
    }
    length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
    if (!(b & 0x80)) break;
  }
  // Checked before the view is made, so it cannot reach past the input.
  if (length > Left()) return Fail("string longer than the stream");
  out = std::string_view(reinterpret_cast<const char*>(data_.data() + pos_), length);
  if (!IsValidUtf8(out)) return Fail("text is not UTF-8");
  pos_ += length;
  return true;
}

// Checks and charges for an id but does not file it; the caller adds it to objects or libraries_.
// Both share one number space, and negative ids are accepted.
bool Reader::NewId(std::int32_t& id) {
  if (!I32(id)) return false;
  if (id == 0) return Fail("object id 0");
  if (doc_.objects.contains(id) || libraries_.contains(id)) return Fail("object id used twice");
  return Use(kObjectCost);
}

// The name is read to move past it; just the id is kept, for class records to be checked against.
bool Reader::Library() {
  std::int32_t id = 0;
  std::string_view name;
  if (!NewId(id) || !Text(name)) return false;
  libraries_.insert(id);
  return true;
}

bool Reader::StringRecord(std::int32_t& id) {
  std::string_view text;
  if (!NewId(id) || !Text(text)) return false;
  // The object holds a view into the input, so the text itself costs no budget.
  doc_.objects.emplace(id, StringObject{text});
  return true;
}

bool Reader::AdditionalInfo(Member& member) {
  switch (member.type) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray: {
      std::uint8_t p = 0;
      if (!U8(p)) return false;
      if (!KnownPrimitive(p)) return Fail("unknown primitive type");
      member.primitive = static_cast<PrimitiveType>(p);
      return true;
    }
    case BinaryType::SystemClass:
      return Text(member.type_name);
    case BinaryType::Class: {
      std::int32_t library = 0;
      // The library id has to be consumed here to keep the position right, though its value is not
      // used.
      return Text(member.type_name) && I32(library);
    }
    default:
      return true;
  }
}

// Two passes, because the stream lists all the type bytes first and the details of all members
// after them. Reading both in one loop would take a type byte for a detail.
bool Reader::MemberTypes(std::vector<Member>& members) {
  for (Member& m : members) {
    std::uint8_t t = 0;
    if (!U8(t)) return false;
    if (t > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) return Fail("unknown type");
    m.type = static_cast<BinaryType>(t);
  }
  for (Member& m : members) {
    if (!AdditionalInfo(m)) return false;
  }
  return true;
}

// Reads a class object, either with its own layout or with that of an earlier class. The order
// matters: layout, registration of the id, then the values, which may hold further class records.
bool Reader::ClassRecord(std::uint8_t type, int depth, std::int32_t& id) {
  if (!NewId(id)) return false;
  std::size_t layout;
  // This form carries no member list, just the id of an object whose layout it repeats.
  if (type == static_cast<std::uint8_t>(RecordType::ClassWithId)) {
    std::int32_t metadata = 0;
    if (!I32(metadata)) return false;
    auto it = layout_of_.find(metadata);
    if (it == layout_of_.end()) return Fail("class layout refers to no earlier class");
    layout = it->second;
  } else {
    ClassLayout cl;
    std::int32_t count = 0;
    if (!Text(cl.name) || !Count(count, "member count")) return false;
    // Each member takes at least a name length and a type byte.
    if (static_cast<std::size_t>(count) > Left() / 2) return Fail("member count beyond the stream");
    // Charged before the resize, so an oversized count fails without allocating.
    if (!Use(static_cast<std::size_t>(count) * kMemberCost)) return false;
    cl.members.resize(count);
    // Holds views of the member names, so it is filled after all names are read and while the
    // vector keeps its size.
    std::unordered_set<std::string_view> names;
    for (Member& m : cl.members) {
      if (!Text(m.name)) return false;
    }
    for (const Member& m : cl.members) {
      if (!names.insert(m.name).second) return Fail("member name used twice");
    }
    if (!MemberTypes(cl.members)) return false;
    // Just this form ends with a library id; a system class has none.
    if (type == static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes)) {
      std::int32_t library = 0;
      if (!I32(library)) return false;
      if (!libraries_.contains(library)) return Fail("class names an unknown library");
    }
    layout = doc_.layouts.size();
    doc_.layouts.push_back(std::move(cl));
  }
  // Registered before the values are read, so that a nested object of the same class can already
  // reuse the layout.
  layout_of_.emplace(id, layout);
  // Reserve the id before the members so an inline member cannot claim it.
  doc_.objects.emplace(id, ClassObject{layout, {}});
  // Every value takes at least one byte.
  if (doc_.layouts[layout].members.size() > Left()) return Fail("class values beyond the stream");
  if (!Use(doc_.layouts[layout].members.size() * sizeof(Value))) return false;
  std::vector<Value> values(doc_.layouts[layout].members.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Copied: an inline member may add layouts and move the table.
    const Member& m = doc_.layouts[layout].members[i];
    // The layout is looked up again for each value because a nested class can grow the layouts
    // vector. Type and primitive go by value, so nothing here depends on the old storage after the
    // call begins.
    if (!MemberValue(m.type, m.primitive, depth, values[i])) return false;
  }
  // Until this point the entry exists with an empty value list.
  std::get<ClassObject>(doc_.objects[id]).values = std::move(values);
  return true;
}

// Keeps the content of Int32 and Boolean. Other types are stepped over and marked Other, so that
// the next value is still read from the right place.
bool Reader::PrimitiveValue(PrimitiveType type, Value& out) {
  if (type == PrimitiveType::Int32) {
    out.kind = Value::Kind::Int32;
    return I32(out.data);
  }
  if (type == PrimitiveType::Boolean) {
    std::uint8_t b = 0;
    if (!U8(b)) return false;
    out.kind = Value::Kind::Bool;
    // Any nonzero byte counts as true and is stored as 1.
    out.data = b != 0;
    return true;
  }
  out.kind = Value::Kind::Other;
  if (std::size_t size = FixedSize(type)) return Skip(size);
  if (type == PrimitiveType::Decimal) {
    // A Decimal is written as length-prefixed text.
    std::string_view text;
    return Text(text);
  }
  if (type == PrimitiveType::Char) {
    // One UTF-8 encoded character.
    if (Left() < 1) return Fail("stream ends early");
    std::uint8_t lead = data_[pos_];
    // The lead byte gives the length: E2 means three bytes. A stray continuation byte such as 80
    // gets two here and is then refused by the UTF-8 check.
    std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (Left() < n) return Fail("stream ends early");
    std::string_view ch(reinterpret_cast<const char*>(data_.data() + pos_), n);
    if (!IsValidUtf8(ch)) return Fail("char is not UTF-8");
    pos_ += n;
    return true;
  }
  return Fail("unsupported primitive type");
}

// Primitive members are stored bare, without a record type byte; the others are full records. Null
// runs are not allowed here, as a member is one value.
bool Reader::MemberValue(BinaryType type, PrimitiveType primitive, int depth, Value& out) {
  if (type == BinaryType::Primitive) return PrimitiveValue(primitive, out);
  Slot slot;
  if (!Record(depth + 1, false, slot)) return false;
  out = slot.value;
  return true;
}

bool Reader::PrimitiveArray(std::int32_t& id) {
  std::int32_t length = 0;
  std::uint8_t p = 0;
  if (!NewId(id) || !Count(length, "array length") || !U8(p)) return false;
  if (!KnownPrimitive(p)) return Fail("unknown primitive type");
  auto type = static_cast<PrimitiveType>(p);
  std::size_t size = FixedSize(type);
  // Without a fixed size the array's extent cannot be worked out from its length.
  if (size == 0) return Fail("unsupported primitive array type");
  // Multiplied in 64 bits, so a large length cannot wrap and slip under the limit.
  if (static_cast<std::uint64_t>(length) * size > Left()) return Fail("array longer than stream");
  if (!Use(static_cast<std::size_t>(length) * (type == PrimitiveType::Int32 ? 4 : 1))) return false;
  PrimitiveArrayObject array{type, length, {}, {}};
  const std::uint8_t* src = data_.data() + pos_;
  if (type == PrimitiveType::Int32) {
    array.ints.resize(length);
    for (std::int32_t i = 0; i < length; ++i, src += 4) {
      array.ints[i] =
          static_cast<std::int32_t>(static_cast<std::uint32_t>(src[0]) | src[1] << 8 |
                                    src[2] << 16 | static_cast<std::uint32_t>(src[3]) << 24);
    }
  } else if (type == PrimitiveType::Boolean) {
    array.bools.assign(src, src + length);
  }
  // Also steps over the element types whose contents are not kept; for those just the type and
  // length remain.
  pos_ += static_cast<std::size_t>(length) * size;
  doc_.objects.emplace(id, std::move(array));
  return true;
}

// Reads arrays whose elements are records. A string array has just a length, while a BinaryArray
// first states shape, rank and element type.
bool Reader::SlotArray(bool strings, int depth, std::int32_t& id) {
  if (!NewId(id)) return false;
  std::int32_t length = 0;
  if (!strings) {
    std::uint8_t array_type = 0;
    std::int32_t rank = 0;
    if (!U8(array_type) || !I32(rank)) return false;
    if (array_type != kBinaryArraySingle || rank != 1) return Fail("unsupported array shape");
    if (!Count(length, "array length")) return false;
    Member element;
    std::uint8_t t = 0;
    if (!U8(t)) return false;
    if (t > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) return Fail("unknown type");
    element.type = static_cast<BinaryType>(t);
    if (element.type == BinaryType::Primitive) return Fail("unsupported primitive element type");
    if (!AdditionalInfo(element)) return false;
  } else if (!Count(length, "array length")) {
    return false;
  }
  // Files the id before the elements, so a nested object that claims it fails as a duplicate.
  doc_.objects.emplace(id, SlotArrayObject{strings, length, {}});
  std::vector<std::pair<std::int32_t, Value>> entries;
  std::int64_t filled = 0;
  // Counts slots, not records. With length 5, a string, a null run of 3 and another string fill 1
  // + 3 + 1 slots and leave entries at indexes 0 and 4.
  while (filled < length) {
    Slot slot;
    if (!Record(depth + 1, true, slot)) return false;
    if (slot.run > 0) {
      // Keeps filled from passing length, so the indexes stored below stay in range.
      if (slot.run > length - filled) return Fail("null run past the end of the array");
      filled += slot.run;
      continue;
    }
    if (strings && slot.value.kind == Value::Kind::Ref) {
      // Only strings may sit in a string array; references are checked once all are read.
      const Object* target = nullptr;
      if (auto it = doc_.objects.find(slot.value.data); it != doc_.objects.end()) {
        target = &it->second;
      }
      if (target && !std::holds_alternative<StringObject>(*target)) {
        return Fail("string array holds a non-string");
      }
    }
    if (slot.value.kind != Value::Kind::Null) {
      // Null elements cost nothing, as they are not stored. The sizeof does not evaluate
      // entries[0], so an empty vector is fine.
      if (!Use(sizeof(entries[0]))) return false;
      entries.emplace_back(static_cast<std::int32_t>(filled), slot.value);
    }
    ++filled;
  }
  std::get<SlotArrayObject>(doc_.objects[id]).entries = std::move(entries);
  return true;
}

bool Reader::Record(int depth, bool in_array, Slot& slot) {
  // Bounds the recursion through members and elements, so a deeply nested stream ends in an error
  // and not in a stack overflow.
  if (depth > kMaxNesting) return Fail("objects nested too deeply");
  std::uint8_t type = 0;
  if (!U8(type)) return false;
  // A library may precede any record.
  while (type == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
    // Loops because several libraries may follow one another; each pass ends by reading the next
    // type byte.
    if (!Library() || !U8(type)) return false;
  }
  return RecordOfType(type, depth, in_array, slot);
}

// Separate from Record because Run has already consumed the type byte. Objects are filed in the
// document and the slot gets a reference to them; nulls and references just fill the slot.
bool Reader::RecordOfType(std::uint8_t type, int depth, bool in_array, Slot& slot) {
  std::int32_t id = 0;
  switch (static_cast<RecordType>(type)) {
    case RecordType::ObjectNull:
      slot.value = {};
      return true;
    case RecordType::ObjectNullMultiple256: {
      std::uint8_t n = 0;
      // A run covers several slots, which makes sense just where SlotArray is counting them.
      if (!in_array) return Fail("null run outside an array");
      if (!U8(n)) return false;
      // A run of zero would look like an ordinary value to SlotArray, which tests run > 0.
      if (n == 0) return Fail("empty null run");
      slot.run = n;
      return true;
    }
    case RecordType::ObjectNullMultiple: {
      std::int32_t n = 0;
      if (!in_array) return Fail("null run outside an array");
      if (!I32(n)) return false;
      if (n <= 0) return Fail("empty null run");
      slot.run = n;
      return true;
    }
    case RecordType::MemberReference:
      if (!I32(slot.value.data)) return false;
      slot.value.kind = Value::Kind::Ref;
      // Charged because a stream can repeat references to one object and references_ grows with
      // each.
      if (!Use(sizeof(std::int32_t))) return false;
      references_.push_back(slot.value.data);
      return true;
    case RecordType::BinaryObjectString:
      if (!StringRecord(id)) return false;
      break;
    case RecordType::ClassWithId:
    case RecordType::SystemClassWithMembersAndTypes:
    case RecordType::ClassWithMembersAndTypes:
      if (!ClassRecord(type, depth, id)) return false;
      break;
    case RecordType::ArraySinglePrimitive:
      if (!PrimitiveArray(id)) return false;
      break;
    case RecordType::ArraySingleString:
      if (!SlotArray(true, depth, id)) return false;
      break;
    case RecordType::BinaryArray:
      if (!SlotArray(false, depth, id)) return false;
      break;
    default:
      return Fail("unexpected record type " + std::to_string(type));
  }
  // Reached by the cases that created an object, so inline objects look the same as referenced
  // ones.
  slot.value = {Value::Kind::Ref, id};
  return true;
}

// Drives the whole read: header, top-level records, then the checks that need the complete object
// table.
pw::Result<Document> Reader::Run() {
  std::uint8_t type = 0;
  std::int32_t root = 0, header = 0, major = 0, minor = 0;
  if (!U8(type)) return MakeError(error_);
  if (type != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
    return MakeError("not an MS-NRBF stream");
  }
  if (!I32(root) || !I32(header) || !I32(major) || !I32(minor)) return MakeError(error_);
  if (major != 1 || minor != 0) return MakeError("unsupported MS-NRBF version");
  doc_.root_id = root;
  for (;;) {
    if (!U8(type)) return MakeError(error_);
    if (type == static_cast<std::uint8_t>(RecordType::MessageEnd)) break;
    if (type == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
      if (!Library()) return MakeError(error_);
      continue;
    }
    switch (static_cast<RecordType>(type)) {
      case RecordType::MemberReference:
      case RecordType::ObjectNull:
      case RecordType::ObjectNullMultiple:
      case RecordType::ObjectNullMultiple256:
        // Such a record would have no slot to fill. The type byte is already consumed, hence the -
        // 1.
        return MakeError("value record outside an object at byte " + std::to_string(pos_ - 1));
      default:
        break;
    }
    Slot slot;
    // The slot is dropped: a top-level object is found again through its id.
    if (!RecordOfType(type, 0, false, slot)) return MakeError(error_);
  }
  for (std::int32_t id : references_) {
    // Waits until now because a reference may come before its object.
    if (!doc_.objects.contains(id)) return MakeError("reference to a missing object");
  }
  if (!doc_.Get<ClassObject>(root)) return MakeError("the root is not a class object");
  // Moved because doc_ is a member; the reader is spent afterwards. The string views stay valid,
  // as they point into the input and not into the reader.
  return std::move(doc_);
}

}  // namespace

std::size_t DocumentMemoryLimit(std::size_t input_size) {
  // The input size at which the formula below would reach the cap. Comparing with it first means
  // the multiplication is not done for sizes that could overflow.
  const std::size_t limit =
      (kMaxDocumentMemory - kDocumentMemoryAllowance) / kDocumentMemoryPerByte;
  return input_size >= limit ? kMaxDocumentMemory
                             : kDocumentMemoryPerByte * input_size + kDocumentMemoryAllowance;
}

pw::Result<Document> ReadDocument(std::span<const std::uint8_t> bytes) {
  // The budget grows with the input up to a fixed cap, so a small stream cannot claim large
  // tables.
  return Reader(bytes, DocumentMemoryLimit(bytes.size())).Run();
}

}  // namespace pennywhim::nrbf
