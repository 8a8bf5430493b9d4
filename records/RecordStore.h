#pragma once
// A numbered record store: a folder of the data directory holding the files "0" ... "n-1", one
// record each, newest highest. The same algorithm serves avatars, scenes and movies; the typed
// stores below add the record class. Every file operation goes through pw::Storage. While a
// restore holds the stores (StoresHold.h), every change from another thread is refused.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/storage/Storage.h"
#include "records/ASaveData.h"
#include "records/MovieData.h"
#include "records/RecordCodec.h"
#include "records/RecordLimits.h"
#include "records/SSaveData.h"

namespace pennywhim {

// Most records one store may hold.
constexpr int kMaxRecords = 1000;

// Reads a file name as a 32-bit signed decimal integer (optional sign, digits only).
bool ParseRecordName(std::string_view name, std::int32_t& value);

struct Listing {
  int count = 0;          // records in the store afterwards
  int removed_names = 0;  // files whose names are not record names, moved into the aside folder
  int moved_aside = 0;    // unreadable records moved into the aside folder
  int obstacles = 0;  // folders, links and the like at record names, moved into the aside folder
};

// How listing treats one entry of a store folder.
enum class EntryRole {
  Record,    // a regular file with a record name
  OddName,   // a regular file whose name is not a record name: moved aside
  Obstacle,  // anything else at a record name (folder, link, ...): moved aside
  Ignored,   // anything else at another name: left alone
};
EntryRole RoleOf(const pw::Storage::Entry& entry);

class RecordStore {
 public:
  // `directory` as the app names it ("/Avatar"); the leading slash is optional.
  RecordStore(pw::Storage& storage, std::string_view directory, int max_records = kMaxRecords);

  const std::string& directory() const { return directory_; }
  // Sibling folder that receives unreadable records ("Avatar.unreadable").
  const std::string& aside_directory() const { return aside_; }
  int max_records() const { return max_records_; }
  pw::Storage& storage() const { return storage_; }
  // A folder of the data directory whose entries carry the record names ("Movie.voices/3"):
  // each moves, is copied and removed with its record, so what it holds stays with its work
  // through every renumbering. A new record starts without one (a left-over is removed).
  void SetCompanionDirectory(std::string directory) { companion_ = std::move(directory); }
  const std::string& companion_directory() const { return companion_; }
  // Clears what an interrupted run left in the companion folder under record `index`'s name,
  // for a caller about to place a record there by other means than WriteBytes (a restore).
  // Refused while the record exists.
  pw::Status ClearStrayCompanion(int index);
  std::string PathOf(int index) const;

  // Record files now in the store (numeric names); 0 when the folder is missing.
  pw::Result<int> Count() const;
  // The screens refuse to add (new or copy) when this is true.
  bool IsFull() const;
  bool Exists(int index) const;

  // Called per record during listing with the index it has once listing is done; an error
  // makes the record count as unreadable.
  using RawCheck = std::function<pw::Status(int index, std::span<const std::uint8_t> bytes)>;
  // Listing with clean-up: moves files with other names and obstacles at record names aside,
  // renumbers, checks every record in ascending order, moves the unreadable ones aside and
  // renumbers again, so that the k-th record that passed is file k. Nothing is ever deleted.
  pw::Result<Listing> ListRaw(const RawCheck& check);
  // The clean-up of listing without reading any record: moves odd names and obstacles aside and
  // renumbers. `count` is the number of records afterwards.
  pw::Result<Listing> Tidy();
  // Takes unreadable record `index` out of the store into the aside folder and renumbers, so
  // every later record moves down by one.
  pw::Status PutAside(int index);
  // Moves unreadable record `index` into the aside folder without renumbering, for a strip that
  // renumbers as it drops the slot (SlotStrip::RemoveMissing).
  pw::Status SetAside(int index);

  // Renames the files to "0" ... "n-1" in the order of their integer values without ever
  // replacing a file, also when names collide ("1" and "01") or are negative.
  pw::Status Renumber();

  // Refuses files larger than any record (kMaxRecordFileBytes) before reading them.
  pw::Result<std::vector<std::uint8_t>> ReadBytes(int index) const;
  // New (index == count) or overwrite (index < count); atomic, so a failed write reports the
  // failure and leaves the old record whole. Creates the folder when missing. A new record never
  // replaces anything: when its name is already taken (a file whose name only reads as that
  // number, a folder, a link), the write fails, the store is tidied and renumbered, and the
  // caller lists it again and tells the user.
  pw::Status WriteBytes(int index, const std::vector<std::uint8_t>& bytes);
  // Deletes record `index` and renumbers, so every later record moves down by one.
  pw::Status Delete(int index);
  // Copies record `index`: the copy takes its place and the source and every later record
  // move up by one. Refused when the store is full.
  pw::Status Copy(int index);

 private:
  // Moves whatever holds `name` in the store into the aside folder under a free name.
  pw::Status MoveAside(const std::string& name);
  // Moves odd names and obstacles aside, then renumbers.
  pw::Status Tidy(Listing& listing);
  // The companion entry of record name `name`, and its moves; each does nothing when there is
  // no companion folder or entry.
  std::string CompanionOf(std::string_view name) const;
  pw::Status MoveCompanion(const std::string& from, const std::string& to);
  pw::Status CopyCompanion(const std::string& from, const std::string& to);
  // Deletes the companion's files and folder; what cannot be deleted (a folder inside, a link)
  // is moved into the aside folder instead, so the name is free afterwards.
  pw::Status RemoveCompanion(const std::string& name);

  pw::Storage& storage_;
  std::string directory_;
  std::string aside_;
  int max_records_;
  std::string companion_;
};

// Whether a decoded record can be shown: its picture text is present and valid Base64, and a
// movie has frames.
bool IsShowable(const ASaveData& avatar);
bool IsShowable(const SSaveData& scene);
bool IsShowable(const MovieData& movie);

template <typename T>
class TypedStore : public RecordStore {
 public:
  using RecordStore::RecordStore;

  pw::Result<T> Read(int index) const {
    auto bytes = ReadBytes(index);
    if (!bytes) return bytes.error();
    return DecodeRecord<T>(*bytes);
  }

  pw::Status Write(int index, const T& record) { return WriteBytes(index, EncodeRecord(record)); }

  // Listing with clean-up; `build_slot` runs for every readable record in ascending order with
  // its final index, and may itself fail (a picture that does not decode), which makes the
  // record unreadable too.
  using SlotBuilder = std::function<pw::Status(int index, const T& record)>;
  pw::Result<Listing> List(const SlotBuilder& build_slot) {
    return ListRaw([&](int index, std::span<const std::uint8_t> bytes) -> pw::Status {
      auto record = DecodeRecord<T>(bytes);
      if (!record) return record.error();
      if (!IsShowable(*record)) return pw::MakeError("record has no valid picture");
      return build_slot ? build_slot(index, *record) : pw::Status();
    });
  }

  // Reads the record, sets its title and writes it back under the same index.
  pw::Status UpdateTitle(int index, std::string title) requires(!std::is_same_v<T, ASaveData>) {
    auto record = Read(index);
    if (!record) return record.error();
    if constexpr (std::is_same_v<T, SSaveData>) {
      record->sSceneTitle = std::move(title);
    } else {
      record->sMovieTitle = std::move(title);
    }
    return Write(index, *record);
  }
};

class AvatarStore : public TypedStore<ASaveData> {
 public:
  explicit AvatarStore(pw::Storage& storage, int max_records = kMaxRecords)
      : TypedStore(storage, "/Avatar", max_records) {}
};

class SceneStore : public TypedStore<SSaveData> {
 public:
  explicit SceneStore(pw::Storage& storage, int max_records = kMaxRecords)
      : TypedStore(storage, "/Scene", max_records) {}
};

class MovieStore : public TypedStore<MovieData> {
 public:
  explicit MovieStore(pw::Storage& storage, int max_records = kMaxRecords)
      : TypedStore(storage, "/Movie", max_records) {
    // The frames' voices (MovieVoiceStore.h) follow their movie.
    SetCompanionDirectory("Movie.voices");
  }
};

}  // namespace pennywhim
