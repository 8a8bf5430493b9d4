/*
 * Turns avatar, scene and movie structs into NRBF bytes and back, with the same field tables
 * driving both directions. Encoding writes the root's members in table order, queues arrays, lists
 * and frames behind references, and drains the queue until nothing new is added. Decoding first
 * parses the stream into a Document, then matches its members to table fields by name and copies
 * the values out against a memory budget. A failure returns an error with a reason instead of a
 * partly filled record.
 */
#include "records/RecordCodec.h"

#include <cstring>
#include <deque>

#include "records/NrbfReader.h"
#include "records/NrbfWriter.h"
#include "records/RecordFields.h"
#include "records/RecordLimits.h"

namespace pennywhim {
namespace {

using fields::Field;
using fields::Kind;
using nrbf::BinaryType;
using nrbf::PrimitiveType;

// The type declared for the list's `_items` member; the array record itself names its element
// class without the brackets.
constexpr char kSceneArrayName[] = "SSaveData[]";

// ---------------------------------------------------------------------------------------------
// Writing

nrbf::LayoutMember LayoutOf(const char* name, Kind kind) {
  switch (kind) {
    case Kind::String:
    // The declared type does not tell the two string kinds apart; a null appears only as the value
    // record that WriteClass writes.
    case Kind::NullableString:
      return {name, BinaryType::String};
    case Kind::Int:
      return {name, BinaryType::Primitive, PrimitiveType::Int32};
    case Kind::Bool:
      return {name, BinaryType::Primitive, PrimitiveType::Boolean};
    case Kind::StringArray:
      return {name, BinaryType::StringArray};
    case Kind::IntArray:
      return {name, BinaryType::PrimitiveArray, PrimitiveType::Int32};
    case Kind::BoolArray:
      return {name, BinaryType::PrimitiveArray, PrimitiveType::Boolean};
    case Kind::FrameList:
      // `Int32` merely fills the position before the type name; for a SystemClass member the
      // writer uses the name alone.
      return {name, BinaryType::SystemClass, PrimitiveType::Int32, nrbf::kFrameListClass};
  }
  return {name, BinaryType::Object};
}

// Keeps table order, which is also the order in which WriteClass writes the values; a reader pairs
// the two by position.
template <typename C, std::size_t N>
std::vector<nrbf::LayoutMember> Layout(const std::array<Field<C>, N>& table) {
  std::vector<nrbf::LayoutMember> members;
  for (const Field<C>& f : table) members.push_back(LayoutOf(f.name, f.kind));
  return members;
}

// Used only to reserve the buffer, so a low figure costs a reallocation and nothing else. A string
// slot counts 8 bytes plus its text, an int 4 and a flag 1: the array "ab", null, "cde" adds 10 +
// 8 + 11 = 29.
std::size_t EstimateSize(const SSaveData& s) {
  std::size_t size = 4096 + s.SSceneImage.size() + (s.sSceneTitle ? s.sSceneTitle->size() : 0);
  for (const Field<SSaveData>& f : fields::kScene) {
    // The member pointer that is set tells which array the field is; a field with none of the
    // three adds nothing here.
    if (f.strings) {
      for (const auto& e : s.*f.strings) size += 8 + (e ? e->size() : 0);
    } else if (f.numbers) {
      size += 4 * (s.*f.numbers).size();
    } else if (f.flags) {
      size += (s.*f.flags).size();
    }
  }
  return size;
}

// Numbers objects in first-met order and writes each referenced object when it leaves a
// first-in first-out queue.
class Encoder {
 public:
  explicit Encoder(std::size_t reserve) : w_(reserve) {}

  // Metadata 0 makes the root carry its full layout. Queue entries point into `root`, so it must
  // stay alive and unchanged until Drain returns. Take moves the buffer out, so an Encoder serves
  // one run.
  template <typename C, std::size_t N>
  std::vector<std::uint8_t> Run(const C& root, const char* name,
                                const std::array<Field<C>, N>& table) {
    w_.Begin();
    WriteClass(nrbf::kRootId, root, name, table, 0);
    Drain();
    w_.End();
    return w_.Take();
  }

 private:
  // Drain casts `data` back according to `what`, so the two must agree. List and FrameArray both
  // point to the MovieData, not to its vector.
  struct Pending {
    enum class What { Strings, Ints, Bools, List, FrameArray, Frame } what;
    std::int32_t id;
    const void* data;
  };

  // Fixes the id before the object is written, so the reference can go out at once and the record
  // can follow later.
  std::int32_t Queue(Pending::What what, const void* data) {
    std::int32_t id = next_id_++;
    queue_.push_back({what, id, data});
    return id;
  }

  // `metadata` names an earlier record of the same class whose layout this one reuses.
  template <typename C, std::size_t N>
  void WriteClass(std::int32_t id, const C& object, const char* name,
                  const std::array<Field<C>, N>& table, std::int32_t metadata) {
    // A reused layout is sound only because both records are written from the same table, giving
    // the same members in the same order.
    if (metadata) {
      w_.ClassWithId(id, metadata);
    } else {
      auto layout = Layout(table);
      w_.ClassLayout(id, name, layout, true);
    }
    for (const Field<C>& f : table) {
      switch (f.kind) {
        case Kind::String:
          // Strings are written in place and not queued, but their record still carries an id, so
          // they draw on the same counter.
          w_.String(next_id_++, object.*f.text);
          break;
        case Kind::NullableString:
          if (const auto& text = object.*f.nullable) {
            w_.String(next_id_++, *text);
          } else {
            w_.Null();
          }
          break;
        case Kind::Int:
          w_.Int32(object.*f.number);
          break;
        case Kind::Bool:
          w_.Bool(object.*f.flag);
          break;
        case Kind::StringArray:
          w_.Reference(Queue(Pending::What::Strings, &(object.*f.strings)));
          break;
        case Kind::IntArray:
          w_.Reference(Queue(Pending::What::Ints, &(object.*f.numbers)));
          break;
        case Kind::BoolArray:
          w_.Reference(Queue(Pending::What::Bools, &(object.*f.flags)));
          break;
        case Kind::FrameList:
          // This case is compiled for each class, but Drain will read the pointer as a MovieData,
          // so nothing else may be queued as a List.
          if constexpr (std::is_same_v<C, MovieData>) {
            w_.Reference(Queue(Pending::What::List, &object));
          }
          break;
      }
    }
  }

  // Nulls are counted until a string or the end flushes them: null, null, "a", null gives a head
  // of length 4, a run of two, the string, then a single null.
  void WriteStrings(std::int32_t id, const StringArray& values) {
    w_.StringArrayHead(id, static_cast<std::int32_t>(values.size()));
    std::size_t nulls = 0;
    for (const auto& v : values) {
      if (!v) {
        ++nulls;
        continue;
      }
      w_.NullRun(nulls);
      nulls = 0;
      w_.String(next_id_++, *v);
    }
    // Trailing nulls have no string after them to trigger the flush; without this the array would
    // fall short of its declared length.
    w_.NullRun(nulls);
  }

  void WriteList(std::int32_t id, const MovieData& movie) {
    // The reference and two ints written below must follow this order.
    static constexpr nrbf::LayoutMember kListLayout[] = {
        {"_items", BinaryType::Class, PrimitiveType::Int32, kSceneArrayName},
        {"_size", BinaryType::Primitive, PrimitiveType::Int32},
        {"_version", BinaryType::Primitive, PrimitiveType::Int32},
    };
    const auto size = static_cast<std::int32_t>(movie.L_FrameData.size());
    w_.ClassLayout(id, nrbf::kFrameListClass, kListLayout, false);
    w_.Reference(Queue(Pending::What::FrameArray, &movie));
    w_.Int32(size);
    w_.Int32(size);  // as if each frame had been added once
  }

  void WriteFrameArray(std::int32_t id, const MovieData& movie) {
    const auto& frames = movie.L_FrameData;
    // A growing list's capacity: room is left after the last frame, as lists keep it.
    std::size_t capacity = frames.empty() ? 0 : 4;
    while (capacity < frames.size()) capacity *= 2;
    // The declared length is the capacity, while `_size` in the list holds the real count. Five
    // frames give 8 slots: five references and a run of three nulls.
    w_.ClassArrayHead(id, static_cast<std::int32_t>(capacity), "SSaveData");
    // Zero marks a frame that has no id yet; both loops below test for it.
    std::vector<std::int32_t> ids(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
      // A frame copied within the movie is stored once and referred to again.
      for (std::size_t j = 0; j < i && !ids[i]; ++j) {
        // Compares whole frames by value. For A, B, A the first two might be queued as 9 and 10;
        // the third then takes 9 and queues nothing.
        if (frames[j] == frames[i]) ids[i] = ids[j];
      }
      if (!ids[i]) ids[i] = Queue(Pending::What::Frame, &frames[i]);
      w_.Reference(ids[i]);
    }
    w_.NullRun(capacity - frames.size());
  }

  // Writing one entry can add others: the list queues its array, the array its frames, and each
  // frame its own arrays. The entry is copied out first because pop_front destroys it.
  void Drain() {
    while (!queue_.empty()) {
      Pending p = queue_.front();
      queue_.pop_front();
      switch (p.what) {
        case Pending::What::Strings:
          WriteStrings(p.id, *static_cast<const StringArray*>(p.data));
          break;
        case Pending::What::Ints:
          w_.IntArray(p.id, *static_cast<const IntArray*>(p.data));
          break;
        case Pending::What::Bools:
          w_.BoolArray(p.id, *static_cast<const BoolArray*>(p.data));
          break;
        case Pending::What::List:
          WriteList(p.id, *static_cast<const MovieData*>(p.data));
          break;
        case Pending::What::FrameArray:
          WriteFrameArray(p.id, *static_cast<const MovieData*>(p.data));
          break;
        case Pending::What::Frame:
          WriteClass(p.id, *static_cast<const SSaveData*>(p.data), "SSaveData", fields::kScene,
                     first_frame_id_);
          // Set after the write, so the first frame still sees 0 and carries the full layout. The
          // queue is first-in first-out, so that record precedes the frames that cite it.
          if (!first_frame_id_) first_frame_id_ = p.id;
          break;
      }
    }
  }

  nrbf::NrbfWriter w_;
  // One counter serves inline strings and queued objects, so no two of them share an id.
  std::int32_t next_id_ = nrbf::kLibraryId + 1;
  std::int32_t first_frame_id_ = 0;
  std::deque<Pending> queue_;
};

// ---------------------------------------------------------------------------------------------
// Reading

using nrbf::ClassObject;
using nrbf::Document;
using nrbf::Value;

pw::Error Bad(const std::string& what) { return pw::MakeError("unreadable record: " + what); }

// Builds one record struct from a parsed Document, which must outlive it because only a reference
// is held. Spent budget is not given back, so each Root call needs a fresh Decoder.
class Decoder {
 public:
  // Every object is counted each time it is expanded, so a frame or string referred to from
  // many places costs as much as the copies it turns into.
  Decoder(const Document& doc, std::size_t input_size)
      : doc_(doc), budget_(RecordMemoryBudget(input_size)) {}

  // The class name is checked before a field is read, so a scene stream given to DecodeAvatar
  // stops here.
  template <typename C, std::size_t N>
  pw::Result<C> Root(const char* name, const std::array<Field<C>, N>& table) {
    const ClassObject* root = doc_.Get<ClassObject>(doc_.root_id);
    if (!root || doc_.layouts[root->layout].name != name) {
      return Bad(std::string("the root is not ") + name);
    }
    // Fill visits only the members the stream has, so fields it lacks keep the values set here.
    C out{};
    if (pw::Status s = Fill(*root, table, out); !s) return s.error();
    return out;
  }

 private:
  // Testing before subtracting keeps the unsigned budget from wrapping. With 100 left, a charge of
  // 100 passes and leaves 0; a charge of 101 fails and leaves 100.
  bool Charge(std::size_t bytes) {
    if (bytes > budget_) return false;
    budget_ -= bytes;
    return true;
  }

  // Null is a valid value here and costs nothing; the caller decides whether it stays null or
  // becomes empty text.
  pw::Status Text(const Value& v, std::optional<std::string>& out, const std::string& name) {
    if (v.kind == Value::Kind::Null) {
      out.reset();
      return {};
    }
    const nrbf::StringObject* s =
        v.kind == Value::Kind::Ref ? doc_.Get<nrbf::StringObject>(v.data) : nullptr;
    if (!s) return Bad(name + " is not a string");
    // Charged before the copy, so text over the budget is not allocated.
    if (!Charge(s->text.size() + sizeof(std::string))) return Bad("it would take too much memory");
    out.emplace(s->text);
    return {};
  }

  pw::Status Strings(const Value& v, StringArray& out, const std::string& name) {
    out.clear();
    if (v.kind == Value::Kind::Null) return {};
    const nrbf::SlotArrayObject* a =
        v.kind == Value::Kind::Ref ? doc_.Get<nrbf::SlotArrayObject>(v.data) : nullptr;
    if (!a || !a->strings) return Bad(name + " is not a string array");
    if (a->length > kMaxRecordArrayLength) return Bad(name + " is longer than a record holds");
    // Slots are charged by declared length, since a short null run can stand for many of them.
    // Text charges separately for each string.
    if (!Charge(static_cast<std::size_t>(a->length) * sizeof(std::optional<std::string>))) {
      return Bad("it would take too much memory");
    }
    // The new slots start as null and the loop fills only those with an entry: length 5 with
    // entries at 1 and 4 leaves 0, 2 and 3 null. It relies on each index being below `length`.
    out.resize(a->length);
    for (const auto& [index, element] : a->entries) {
      if (pw::Status s = Text(element, out[index], name); !s) return s;
    }
    return {};
  }

  template <typename T>
  pw::Status Primitives(const Value& v, std::vector<T>& out, PrimitiveType type,
                        const std::string& name) {
    out.clear();
    if (v.kind == Value::Kind::Null) return {};
    const nrbf::PrimitiveArrayObject* a =
        v.kind == Value::Kind::Ref ? doc_.Get<nrbf::PrimitiveArrayObject>(v.data) : nullptr;
    // Fill has checked the type the member declares, but the array it refers to is a record of its
    // own and may differ, so its type is tested too.
    if (!a || a->type != type) return Bad(name + " has the wrong array type");
    if (a->length > kMaxRecordArrayLength) return Bad(name + " is longer than a record holds");
    if (!Charge(static_cast<std::size_t>(a->length) * sizeof(T)))
      return Bad("it would take too much memory");
    // Flags are converted one by one through iterators; ints can be assigned as a whole.
    if constexpr (std::is_same_v<T, bool>) {
      out.assign(a->bools.begin(), a->bools.end());
    } else {
      out = a->ints;
    }
    return {};
  }

  pw::Status Frames(const Value& v, std::vector<SSaveData>& out) {
    out.clear();
    if (v.kind == Value::Kind::Null) return {};
    const ClassObject* list = v.kind == Value::Kind::Ref ? doc_.Get<ClassObject>(v.data) : nullptr;
    if (!list) return Bad("the frame list is not an object");
    const nrbf::ClassLayout& layout = doc_.layouts[list->layout];
    // Found by name, so member order does not matter and extras such as `_version` are ignored.
    // `values` runs parallel to `members`.
    const Value* items = nullptr;
    const Value* size = nullptr;
    for (std::size_t i = 0; i < layout.members.size(); ++i) {
      if (layout.members[i].name == "_items") items = &list->values[i];
      if (layout.members[i].name == "_size") size = &list->values[i];
    }
    // A negative size has to stop here, because the count is later cast to size_t, where -1 would
    // become a huge number.
    if (!items || !size || size->kind != Value::Kind::Int32 || size->data < 0) {
      return Bad("the frame list has no valid _items and _size");
    }
    const std::int32_t count = size->data;
    // Returns before `_items` is followed, so an empty list may have a null array.
    if (count == 0) return {};
    if (count > kMaxRecordFrames) return Bad("more frames than a movie holds");
    const nrbf::SlotArrayObject* array =
        items->kind == Value::Kind::Ref ? doc_.Get<nrbf::SlotArrayObject>(items->data) : nullptr;
    // Only a shorter array is refused; spare capacity, such as 8 slots for 5 frames, is normal.
    if (!array || array->strings || array->length < count) {
      return Bad("the frame array is missing or shorter than _size");
    }
    // Entries are ascending and unique, so frame i is entry i exactly when entry count-1 is.
    if (array->entries.size() < static_cast<std::size_t>(count) ||
        array->entries[count - 1].first != count - 1) {
      // For a count of 3, entries at 0, 1 and 2 pass, whereas 0, 2 and 5 fail because the third
      // sits at 5. The size test comes first so that `count - 1` is a valid index.
      return Bad("a frame is null");
    }
    // Pays for the bare structs only; Fill charges the strings and arrays of each frame as it
    // copies them.
    if (!Charge(static_cast<std::size_t>(count) * sizeof(SSaveData)))
      return Bad("it would take too much memory");
    out.resize(count);
    for (std::int32_t i = 0; i < count; ++i) {
      const Value& element = array->entries[i].second;
      const ClassObject* frame =
          element.kind == Value::Kind::Ref ? doc_.Get<ClassObject>(element.data) : nullptr;
      if (!frame || frame == list || doc_.layouts[frame->layout].name != "SSaveData") {
        return Bad("a frame is not a scene");
      }
      // Filling a scene cannot lead back into Frames, since that call is compiled only for
      // MovieData, so the descent ends at this level.
      if (pw::Status s = Fill(*frame, fields::kScene, out[i]); !s) return s;
    }
    return {};
  }

  // Walks the stream's members instead of the table, so their order is free. Each case checks the
  // declared type and, directly or through a helper, the value itself, as the two can disagree.
  template <typename C, std::size_t N>
  pw::Status Fill(const ClassObject& object, const std::array<Field<C>, N>& table, C& out) {
    const nrbf::ClassLayout& layout = doc_.layouts[object.layout];
    for (std::size_t m = 0; m < layout.members.size(); ++m) {
      const nrbf::Member& member = layout.members[m];
      const Field<C>* field = nullptr;
      for (const Field<C>& f : table) {
        if (member.name == f.name) {
          field = &f;
          break;
        }
      }
      if (!field) continue;  // a member this class does not have
      const Value& v = object.values[m];
      const bool primitive = member.type == BinaryType::Primitive;
      const bool array = member.type == BinaryType::PrimitiveArray;
      pw::Status status;
      switch (field->kind) {
        case Kind::String:
        case Kind::NullableString: {
          // A member declared as Object may hold a string as well; Text still checks what the
          // value refers to.
          if (member.type != BinaryType::String && member.type != BinaryType::Object) {
            return Bad(member.name + " is not a string member");
          }
          std::optional<std::string> text;
          status = Text(v, text, member.name);
          if (field->kind == Kind::String) {
            // A plain String field has no null state, so null is read as empty text. After a
            // failed Text this value is discarded through `status`.
            out.*field->text = text ? std::move(*text) : std::string();
          } else {
            out.*field->nullable = std::move(text);
          }
          break;
        }
        case Kind::Int:
          if (!primitive || v.kind != Value::Kind::Int32) return Bad(member.name + " is not int");
          out.*field->number = v.data;
          break;
        case Kind::Bool:
          if (!primitive || v.kind != Value::Kind::Bool) return Bad(member.name + " is not bool");
          out.*field->flag = v.data != 0;
          break;
        case Kind::StringArray:
          if (member.type != BinaryType::StringArray) return Bad(member.name + " not string[]");
          // Fill is compiled for each record class, but the array helpers are used only for
          // scenes; for other classes the branch vanishes and the field keeps its default.
          if constexpr (std::is_same_v<C, SSaveData>) {
            status = Strings(v, out.*field->strings, member.name);
          }
          break;
        case Kind::IntArray:
          if (!array || member.primitive != PrimitiveType::Int32) {
            return Bad(member.name + " is not int[]");
          }
          if constexpr (std::is_same_v<C, SSaveData>) {
            status = Primitives(v, out.*field->numbers, PrimitiveType::Int32, member.name);
          }
          break;
        case Kind::BoolArray:
          if (!array || member.primitive != PrimitiveType::Boolean) {
            return Bad(member.name + " is not bool[]");
          }
          if constexpr (std::is_same_v<C, SSaveData>) {
            status = Primitives(v, out.*field->flags, PrimitiveType::Boolean, member.name);
          }
          break;
        case Kind::FrameList:
          // Either class type will do, because Frames looks at the list's members and not at its
          // class name.
          if (member.type != BinaryType::SystemClass && member.type != BinaryType::Class) {
            return Bad(member.name + " is not a list");
          }
          if constexpr (std::is_same_v<C, MovieData>) status = Frames(v, out.L_FrameData);
          break;
      }
      // Errors from the helpers meet here, so the first one ends the whole record.
      if (!status) return status;
    }
    return {};
  }

  const Document& doc_;
  // Bytes that may still be spent on output; only Charge lowers it.
  std::size_t budget_;
};

// The size cap comes before parsing, so an oversized input costs no work. `doc` stays alive
// through the return statement, as the Decoder needs. The Document points into `bytes`, but the
// record owns its text, so the caller may release the input afterwards.
template <typename C, std::size_t N>
pw::Result<C> Decode(std::span<const std::uint8_t> bytes, const char* name,
                     const std::array<Field<C>, N>& table) {
  if (bytes.size() > kMaxRecordFileBytes) return Bad("larger than any record");
  auto doc = nrbf::ReadDocument(bytes);
  if (!doc) return Bad(doc.error().message);
  return Decoder(*doc, bytes.size()).Root(name, table);
}

}  // namespace

std::vector<std::uint8_t> EncodeRecord(const ASaveData& avatar) {
  // Only the image is measured; if the other fields outgrow the flat 4096, the buffer simply
  // grows.
  return Encoder(4096 + avatar.SAvatarImage.size()).Run(avatar, "ASaveData", fields::kAvatar);
}

std::vector<std::uint8_t> EncodeRecord(const SSaveData& scene) {
  return Encoder(EstimateSize(scene)).Run(scene, "SSaveData", fields::kScene);
}

std::vector<std::uint8_t> EncodeRecord(const MovieData& movie) {
  std::size_t size = 4096 + movie.sMovieTitle.size();
  // Repeated frames are counted each time although they are stored once, so the reservation can
  // exceed the final size.
  for (const SSaveData& frame : movie.L_FrameData) size += EstimateSize(frame);
  return Encoder(size).Run(movie, "MovieData", fields::kMovie);
}

pw::Result<ASaveData> DecodeAvatar(std::span<const std::uint8_t> bytes) {
  return Decode(bytes, "ASaveData", fields::kAvatar);
}

// For a stream whose root is a scene; scenes inside a movie are read through Decoder::Frames.
pw::Result<SSaveData> DecodeScene(std::span<const std::uint8_t> bytes) {
  return Decode(bytes, "SSaveData", fields::kScene);
}

pw::Result<MovieData> DecodeMovie(std::span<const std::uint8_t> bytes) {
  return Decode(bytes, "MovieData", fields::kMovie);
}

}  // namespace pennywhim
