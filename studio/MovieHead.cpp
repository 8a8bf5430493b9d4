#include "studio/MovieHead.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "records/Base64.h"
#include "records/NrbfFormat.h"
#include "records/RecordLimits.h"
#include "records/Utf8.h"

namespace pennywhim {

namespace {

using nrbf::BinaryType;
using nrbf::RecordType;

// Reading past the bytes at hand is kNeedMore while the stream goes on that far; a length that
// runs past the end of the whole stream, and anything else unexpected, is kOther.
struct Cursor {
  std::span<const std::uint8_t> bytes;
  std::uint64_t stream_size = 0;  // of the whole stream, at least bytes.size()
  std::size_t at = 0;
  bool short_read = false;

  bool Take(std::size_t n) {
    if (bytes.size() - at >= n) return true;
    if (n <= stream_size - at) short_read = true;
    return false;
  }
  bool Byte(std::uint8_t& v) {
    if (!Take(1)) return false;
    v = bytes[at++];
    return true;
  }
  bool Int(std::int32_t& v) {
    if (!Take(4)) return false;
    const auto u = static_cast<std::uint32_t>(bytes[at]) |
                   static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
                   static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
                   static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    v = static_cast<std::int32_t>(u);
    at += 4;
    return true;
  }
  bool Skip(std::size_t n) {
    if (!Take(n)) return false;
    at += n;
    return true;
  }
  bool Text(std::string& out) {
    std::uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
      std::uint8_t b = 0;
      if (shift > 28 || !Byte(b)) return false;
      length |= static_cast<std::uint32_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) break;
    }
    if (!Take(length)) return false;
    out.assign(reinterpret_cast<const char*>(bytes.data() + at), length);
    at += length;
    return true;
  }
};

// The three vectors run in parallel: index i describes the same member in each.
struct ClassLayout {
  std::string name;
  std::vector<std::string> members;
  std::vector<BinaryType> types;
  std::vector<std::uint8_t> primitive;  // the additional info of Primitive members
};

// Members of a class record after its ObjectId; `library` for the records that carry one.
bool ReadLayout(Cursor& c, ClassLayout& layout, bool library) {
  std::int32_t count = 0;
  // The count is bounded before anything is sized by it, so damaged bytes cannot ask for a huge
  // allocation.
  if (!c.Text(layout.name) || !c.Int(count) || count < 0 || count > 256) return false;
  layout.members.resize(static_cast<std::size_t>(count));
  for (auto& m : layout.members) {
    if (!c.Text(m)) return false;
  }
  layout.types.resize(layout.members.size());
  layout.primitive.assign(layout.members.size(), 0);
  for (auto& t : layout.types) {
    std::uint8_t b = 0;
    if (!c.Byte(b)) return false;
    t = static_cast<BinaryType>(b);
  }
  // The additional infos follow all the type bytes, in member order, and only for some types. Each
  // must be consumed even when unused, or the next record would be read from the wrong place.
  for (std::size_t i = 0; i < layout.types.size(); ++i) {
    std::string skipped;
    std::int32_t id = 0;
    switch (layout.types[i]) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        if (!c.Byte(layout.primitive[i])) return false;
        break;
      case BinaryType::SystemClass:
        if (!c.Text(skipped)) return false;
        break;
      case BinaryType::Class:
        if (!c.Text(skipped) || !c.Int(id)) return false;
        break;
      default:
        break;
    }
  }
  std::int32_t library_id = 0;
  return !library || c.Int(library_id);
}

// -1 stands for a type whose width is not handled here; the scan must then give up, as it cannot
// tell where the next value starts.
int PrimitiveSize(std::uint8_t type) {
  switch (static_cast<nrbf::PrimitiveType>(type)) {
    case nrbf::PrimitiveType::Boolean:
      return 1;
    case nrbf::PrimitiveType::Int32:
      return 4;
    default:
      return -1;
  }
}

enum class Value { kString, kNull, kReference, kOther };

// One member value; strings land in `text`, references in `id`.
Value ReadValue(Cursor& c, BinaryType type, std::uint8_t primitive, std::string& text,
                std::int32_t& id) {
  // A primitive is stored bare, without a record byte. It is stepped over and reported as kNull,
  // since no caller needs its value.
  if (type == BinaryType::Primitive) {
    const int size = PrimitiveSize(primitive);
    if (size < 0 || !c.Skip(static_cast<std::size_t>(size))) return Value::kOther;
    return Value::kNull;
  }
  std::uint8_t record = 0;
  if (!c.Byte(record)) return Value::kOther;
  switch (static_cast<RecordType>(record)) {
    case RecordType::BinaryObjectString:
      if (!c.Int(id) || !c.Text(text)) return Value::kOther;
      return Value::kString;
    case RecordType::ObjectNull:
      return Value::kNull;
    case RecordType::MemberReference:
      if (!c.Int(id)) return Value::kOther;
      return Value::kReference;
    default:
      return Value::kOther;
  }
}

HeadScan Scan(Cursor& c, SlotRecord& out) {
  // Evaluated at the moment of failure, so every early return below gives kNeedMore if the cursor
  // ran out and kOther if the bytes were there but unexpected.
  const auto other = [&] { return c.short_read ? HeadScan::kNeedMore : HeadScan::kOther; };
  std::uint8_t b = 0;
  std::int32_t v = 0;
  std::string text;
  // Header and library.
  if (!c.Byte(b) || b != 0 || !c.Skip(16)) return other();
  if (!c.Byte(b) || b != static_cast<std::uint8_t>(RecordType::BinaryLibrary) || !c.Int(v) ||
      !c.Text(text)) {
    return other();
  }
  // The root movie: the frame list by reference, the title inline.
  ClassLayout root;
  if (!c.Byte(b) || b != static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes) ||
      !c.Int(v) || v != nrbf::kRootId || !ReadLayout(c, root, true) || root.name != "MovieData") {
    return other();
  }
  std::int32_t list_id = 0;
  bool have_title = false;
  // Members are matched by name, in whatever order they come, but every value must be read to
  // reach the next one.
  for (std::size_t i = 0; i < root.members.size(); ++i) {
    std::int32_t id = 0;
    text.clear();
    const Value value = ReadValue(c, root.types[i], root.primitive[i], text, id);
    if (value == Value::kOther) return other();
    if (root.members[i] == "sMovieTitle") {
      if (value == Value::kReference) return other();
      out.title = value == Value::kString ? RepairUtf8(text) : std::string();
      have_title = true;
    } else if (root.members[i] == "L_FrameData") {
      if (value != Value::kReference) return other();
      list_id = id;
    }
  }
  // Zero means the list reference was never seen.
  if (!have_title || list_id == 0) return other();
  // The frame list record: the array by reference and its size.
  ClassLayout list;
  if (!c.Byte(b) || b != static_cast<std::uint8_t>(RecordType::SystemClassWithMembersAndTypes) ||
      !c.Int(v) || v != list_id || !ReadLayout(c, list, false)) {
    return other();
  }
  // The size starts at -1 so that a list without a `_size` member fails the check below just as an
  // empty one does.
  std::int32_t items_id = 0, size = -1;
  for (std::size_t i = 0; i < list.members.size(); ++i) {
    if (list.types[i] == BinaryType::Primitive) {
      // Primitives are read here and not through ReadValue, which would throw the number away.
      if (PrimitiveSize(list.primitive[i]) != 4 || !c.Int(v)) return other();
      if (list.members[i] == "_size") size = v;
      continue;
    }
    std::int32_t id = 0;
    if (ReadValue(c, list.types[i], 0, text, id) != Value::kReference) return other();
    if (list.members[i] == "_items") items_id = id;
  }
  // No frames, or an odd list: the full reader has the last word.
  if (size <= 0 || items_id == 0) return other();
  // The frame array: element 0 by reference.
  std::int32_t rank = 0, length = 0;
  std::uint8_t array_type = 0, element_type = 0;
  // The array may be longer than the list, since spare capacity is stored too: 5 frames can sit in
  // an array of 8. The last two reads step over the element class name and its library id.
  if (!c.Byte(b) || b != static_cast<std::uint8_t>(RecordType::BinaryArray) || !c.Int(v) ||
      v != items_id || !c.Byte(array_type) || array_type != nrbf::kBinaryArraySingle ||
      !c.Int(rank) || rank != 1 || !c.Int(length) || length < size || !c.Byte(element_type) ||
      element_type != static_cast<std::uint8_t>(BinaryType::Class) || !c.Text(text) || !c.Int(v)) {
    return other();
  }
  std::int32_t first_id = 0;
  // Runs of nulls cover several elements with one record: five references and a run of 3 fill a
  // length of 8. The total is 64-bit so that a large run cannot overflow it.
  for (std::int64_t covered = 0; covered < length;) {
    if (!c.Byte(b)) return other();
    switch (static_cast<RecordType>(b)) {
      case RecordType::MemberReference:
        if (!c.Int(v)) return other();
        // Only element 0 matters. If it is null, first_id stays 0 and the scan stops after the
        // loop.
        if (covered == 0) first_id = v;
        covered += 1;
        break;
      case RecordType::ObjectNull:
        covered += 1;
        break;
      case RecordType::ObjectNullMultiple256:
        if (!c.Byte(b)) return other();
        covered += b;
        break;
      case RecordType::ObjectNullMultiple:
        if (!c.Int(v) || v < 0) return other();
        covered += v;
        break;
      default:
        return other();
    }
  }
  if (first_id == 0) return other();
  // The first frame, written in full right after the array: its picture text.
  ClassLayout frame;
  if (!c.Byte(b) || b != static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes) ||
      !c.Int(v) || v != first_id || !ReadLayout(c, frame, true) || frame.name != "SSaveData") {
    return other();
  }
  for (std::size_t i = 0; i < frame.members.size(); ++i) {
    std::int32_t id = 0;
    text.clear();
    const Value value = ReadValue(c, frame.types[i], frame.primitive[i], text, id);
    if (frame.members[i] == "SSceneImage") {
      // A picture text cut off by the end of the prefix also lands here, and comes back as
      // kNeedMore because the cursor ran short.
      if (value != Value::kString || !IsValidBase64(text)) return other();
      out.picture = std::move(text);
      out.new_style = false;
      return HeadScan::kFound;
    }
    // Only plain values may come before it.
    if (value == Value::kOther || value == Value::kReference) return other();
  }
  return other();
}

constexpr std::size_t kFirstRead = 64 * 1024;

// Appends up to `n` more bytes of `file` to `bytes`; false when the file ended first.
bool ReadMore(std::ifstream& file, std::vector<std::uint8_t>& bytes, std::size_t n,
              std::uint64_t* bytes_read) {
  const std::size_t had = bytes.size();
  bytes.resize(had + n);
  file.read(reinterpret_cast<char*>(bytes.data() + had), static_cast<std::streamsize>(n));
  const auto got = static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0));
  bytes.resize(had + got);
  if (bytes_read) *bytes_read += got;
  return got == n;
}

}  // namespace

HeadScan ScanMovieHead(std::span<const std::uint8_t> bytes, SlotRecord& out,
                       std::uint64_t stream_size) {
  Cursor c{bytes, std::max<std::uint64_t>(stream_size, bytes.size())};
  SlotRecord found;
  const HeadScan result = Scan(c, found);
  if (result == HeadScan::kFound) out = std::move(found);
  return result;
}

pw::Result<SlotRecord> ReadMovieHead(const RecordStore& store, int index,
                                     std::uint64_t* bytes_read) {
  // The record reader's limits: the size is known before anything is read, and a file larger
  // than any record is refused unread.
  const std::string name = store.PathOf(index);
  auto size = store.storage().FileSize(name);
  if (!size) return size.error();
  if (*size > kMaxRecordFileBytes) {
    return pw::MakeError("'" + name + "' is larger than any record (" + std::to_string(*size) +
                         " bytes)");
  }
  auto path = store.storage().Resolve(name);
  if (!path) return path.error();
  std::ifstream file(*path, std::ios::binary);
  if (!file) return pw::MakeError("cannot open '" + name + "'");
  const auto total = static_cast<std::size_t>(*size);
  std::vector<std::uint8_t> head;
  // The prefix doubles until the first picture is in it, never past the file's size, so a head
  // that claims more than the file holds costs no more than the file itself.
  for (std::size_t want = std::min(kFirstRead, total);; want = std::min(want * 2, total)) {
    const bool whole =
        !ReadMore(file, head, want - head.size(), bytes_read) || head.size() >= total;
    SlotRecord out;
    const HeadScan scan = ScanMovieHead(head, out, whole ? head.size() : total);
    if (scan == HeadScan::kFound) return out;
    // Read whole already: the full reader decides.
    if (whole) return ReadMovieSlot(head);
    if (scan == HeadScan::kOther) break;
  }
  // Laid out some other way: the rest of the file, and the full reader on it.
  (void)ReadMore(file, head, total - head.size(), bytes_read);
  return ReadMovieSlot(head);
}

}  // namespace pennywhim
