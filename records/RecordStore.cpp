#include "records/RecordStore.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "platform/base/FreeName.h"
#include "records/Base64.h"
#include "records/StoresHold.h"

namespace pennywhim {
namespace {

struct Entry {
  std::string name;
  std::int32_t value;
};

constexpr int kMaxAsideAttempts = 1000;

}  // namespace

bool ParseRecordName(std::string_view name, std::int32_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (!name.empty() && (name[0] == '-' || name[0] == '+')) {
    negative = name[0] == '-';
    i = 1;
  }
  if (i == name.size()) return false;
  std::int64_t v = 0;
  for (; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    v = v * 10 + (name[i] - '0');
    if (v > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1) return false;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<std::int32_t>::max()) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

EntryRole RoleOf(const pw::Storage::Entry& entry) {
  std::int32_t value;
  const bool record_name = ParseRecordName(entry.name, value);
  if (entry.kind == pw::Storage::EntryKind::File) {
    return record_name ? EntryRole::Record : EntryRole::OddName;
  }
  return record_name ? EntryRole::Obstacle : EntryRole::Ignored;
}

RecordStore::RecordStore(pw::Storage& storage, std::string_view directory, int max_records)
    : storage_(storage), max_records_(max_records) {
  while (!directory.empty() && directory.front() == '/') directory.remove_prefix(1);
  directory_ = std::string(directory);
  aside_ = directory_ + ".unreadable";
}

std::string RecordStore::PathOf(int index) const {
  return directory_ + "/" + std::to_string(index);
}

pw::Result<int> RecordStore::Count() const {
  if (!storage_.DirectoryExists(directory_)) return 0;
  auto names = storage_.ListFiles(directory_);
  if (!names) return names.error();
  int count = 0;
  std::int32_t value;
  for (const std::string& name : *names) count += ParseRecordName(name, value);
  return count;
}

bool RecordStore::IsFull() const {
  auto count = Count();
  return !count || *count >= max_records_;
}

bool RecordStore::Exists(int index) const { return storage_.FileExists(PathOf(index)); }

pw::Status RecordStore::Renumber() {
  if (!storage_.DirectoryExists(directory_)) return {};
  auto entries = storage_.ListEntries(directory_);
  if (!entries) return entries.error();
  std::vector<Entry> records;
  std::unordered_set<std::string> taken;
  for (pw::Storage::Entry& entry : *entries) {
    taken.insert(entry.name);
    std::int32_t value;
    if (RoleOf(entry) == EntryRole::Record && ParseRecordName(entry.name, value)) {
      records.push_back({std::move(entry.name), value});
    }
  }
  // Same order as an exchange sort of neighbours: by value, equal values in listing order.
  std::stable_sort(records.begin(), records.end(),
                   [](const Entry& a, const Entry& b) { return a.value < b.value; });

  struct Move {
    std::string from, to;
  };
  std::vector<Move> moves;
  for (std::size_t k = 0; k < records.size(); ++k) {
    std::string target = std::to_string(k);
    if (records[k].name != target) moves.push_back({records[k].name, std::move(target)});
  }
  // A target is held either by nobody or by a file that itself still has to move ("01" and "1"
  // share a value; negative names push the others up). Targets are canonical names and their
  // order follows the sorted order, so those waits never form a cycle: moving whatever is free,
  // pass after pass, always finishes, and no rename ever replaces a file. A target held by
  // something that is not a record (an obstacle that could not be moved) stops the renumbering
  // with an error instead.
  if (!moves.empty() && StoresHold::Blocks()) return StoresHold::Refusal();
  while (!moves.empty()) {
    std::size_t before = moves.size();
    for (std::size_t i = 0; i < moves.size();) {
      Move& m = moves[i];
      if (taken.contains(m.to)) {
        ++i;
        continue;
      }
      if (pw::Status s = storage_.RenameFile(directory_ + "/" + m.from, directory_ + "/" + m.to);
          !s) {
        return s;
      }
      if (pw::Status s = MoveCompanion(m.from, m.to); !s) return s;
      taken.erase(m.from);
      taken.insert(m.to);
      moves.erase(moves.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (moves.size() == before) return pw::MakeError("cannot renumber " + directory_);
  }
  return {};
}

pw::Status RecordStore::MoveAside(const std::string& name) {
  if (StoresHold::Blocks()) return StoresHold::Refusal();
  if (pw::Status s = storage_.CreateDirectory(aside_); !s) return s;
  auto entries = storage_.ListEntries(aside_);
  if (!entries) return entries.error();
  std::unordered_set<std::string> taken;
  for (const pw::Storage::Entry& entry : *entries) taken.insert(entry.name);
  const std::string from = directory_ + "/" + name;
  // "Scene-k", counting on from the folder's size so the search is short.
  const int first = static_cast<int>(entries->size()) + 1;
  std::string moved_to;
  auto claimed = pw::ClaimFreeName(
      first + kMaxAsideAttempts,
      [&](int attempt) -> pw::Result<bool> {
        const std::string target = pw::NumberedName(directory_, "", attempt);
        if (taken.contains(target)) return false;
        pw::Status s = storage_.MoveEntry(from, aside_ + "/" + target);
        if (s) {
          moved_to = target;
          return true;
        }
        // Something else took the name between listing and moving: try the next one.
        if (storage_.NameTaken(aside_ + "/" + target)) return false;
        return s.error();
      },
      first);
  if (!claimed) return claimed.error();
  // What belongs to the record goes aside with it, so nothing of the work is lost and the name
  // in the companion folder is free for the record that takes its place.
  if (!companion_.empty() && storage_.NameTaken(CompanionOf(name))) {
    if (storage_.MoveEntry(CompanionOf(name), aside_ + "/" + moved_to + ".companion")) return {};
    return RemoveCompanion(name);
  }
  return {};
}

pw::Status RecordStore::ClearStrayCompanion(int index) {
  if (storage_.NameTaken(PathOf(index))) {
    return pw::MakeError("record " + PathOf(index) + " exists");
  }
  return RemoveCompanion(std::to_string(index));
}

std::string RecordStore::CompanionOf(std::string_view name) const {
  return companion_ + "/" + std::string(name);
}

pw::Status RecordStore::MoveCompanion(const std::string& from, const std::string& to) {
  if (companion_.empty() || !storage_.NameTaken(CompanionOf(from))) return {};
  // The record at `to` has already moved on with its own companion: whatever is left there is
  // a stray that no record owns.
  if (storage_.NameTaken(CompanionOf(to))) {
    if (pw::Status s = RemoveCompanion(to); !s) return s;
  }
  return storage_.MoveEntry(CompanionOf(from), CompanionOf(to));
}

pw::Status RecordStore::CopyCompanion(const std::string& from, const std::string& to) {
  if (companion_.empty() || !storage_.DirectoryExists(CompanionOf(from))) return {};
  if (storage_.NameTaken(CompanionOf(to))) {
    if (pw::Status s = RemoveCompanion(to); !s) return s;
  }
  auto names = storage_.ListFiles(CompanionOf(from));
  if (!names) return names.error();
  if (pw::Status s = storage_.CreateDirectory(CompanionOf(to)); !s) return s;
  for (const std::string& file : *names) {
    pw::Status s = storage_.CopyFile(CompanionOf(from) + "/" + file, CompanionOf(to) + "/" + file,
                                     kMaxRecordFileBytes);
    if (!s) return s;
  }
  return {};
}

pw::Status RecordStore::RemoveCompanion(const std::string& name) {
  if (companion_.empty() || !storage_.NameTaken(CompanionOf(name))) return {};
  const std::string path = CompanionOf(name);
  if (storage_.FileExists(path)) return storage_.DeleteFile(path);
  if (auto entries = storage_.ListEntries(path)) {
    for (const pw::Storage::Entry& entry : *entries) {
      if (entry.kind == pw::Storage::EntryKind::File) {
        (void)storage_.DeleteFile(path + "/" + entry.name);
      }
    }
    if (storage_.DeleteEmptyDirectory(path)) return {};
  }
  // Something in it could not go (a folder, a link): it moves aside whole.
  if (pw::Status s = storage_.CreateDirectory(aside_); !s) return s;
  for (int attempt = 1; attempt <= kMaxAsideAttempts; ++attempt) {
    const std::string target = aside_ + "/" + name + ".companion-" + std::to_string(attempt);
    if (storage_.NameTaken(target)) continue;
    return storage_.MoveEntry(path, target);
  }
  return pw::MakeError("cannot clear " + path);
}

pw::Status RecordStore::Tidy(Listing& listing) {
  auto entries = storage_.ListEntries(directory_);
  if (!entries) return entries.error();
  for (const pw::Storage::Entry& entry : *entries) {
    const EntryRole role = RoleOf(entry);
    if (role != EntryRole::OddName && role != EntryRole::Obstacle) continue;
    // Nothing is deleted: a file under an odd name may still be a child's work renamed by hand.
    if (pw::Status s = MoveAside(entry.name); !s) {
      return pw::MakeError("cannot move '" + entry.name + "' out of " + directory_ + ": " +
                           s.error().message);
    }
    ++(role == EntryRole::OddName ? listing.removed_names : listing.obstacles);
  }
  return Renumber();
}

pw::Result<Listing> RecordStore::Tidy() {
  Listing listing;
  if (!storage_.DirectoryExists(directory_)) return listing;
  if (pw::Status s = Tidy(listing); !s) return s.error();
  auto count = Count();
  if (!count) return count.error();
  listing.count = *count;
  return listing;
}

pw::Status RecordStore::PutAside(int index) {
  // Nothing is deleted: an unreadable file may still hold a child's work.
  if (pw::Status s = MoveAside(std::to_string(index)); !s) {
    return pw::MakeError("cannot move unreadable record " + PathOf(index) +
                         " aside: " + s.error().message);
  }
  return Renumber();
}

pw::Status RecordStore::SetAside(int index) {
  // Nothing is deleted: an unreadable file may still hold a child's work.
  if (pw::Status s = MoveAside(std::to_string(index)); !s) {
    return pw::MakeError("cannot move unreadable record " + PathOf(index) +
                         " aside: " + s.error().message);
  }
  return {};
}

pw::Result<Listing> RecordStore::ListRaw(const RawCheck& check) {
  auto tidy = Tidy();
  if (!tidy) return tidy.error();
  Listing listing = *tidy;
  const int count = listing.count;
  listing.count = 0;

  bool failed = false;
  for (int i = 0; i < count; ++i) {
    auto bytes = ReadBytes(i);
    pw::Status status = bytes ? pw::Status() : pw::Status(bytes.error());
    if (status && check) status = check(listing.count, *bytes);
    if (status) {
      ++listing.count;
      continue;
    }
    failed = true;
    // An unreadable file may still hold a child's work that a later version can read.
    if (pw::Status s = MoveAside(std::to_string(i)); !s) {
      return pw::MakeError("cannot move unreadable record " + PathOf(i) +
                           " aside: " + s.error().message);
    }
    ++listing.moved_aside;
  }
  if (failed) {
    if (pw::Status s = Renumber(); !s) return s.error();
  }
  return listing;
}

pw::Result<std::vector<std::uint8_t>> RecordStore::ReadBytes(int index) const {
  return storage_.ReadFile(PathOf(index), kMaxRecordFileBytes);
}

pw::Status RecordStore::WriteBytes(int index, const std::vector<std::uint8_t>& bytes) {
  if (StoresHold::Blocks()) return StoresHold::Refusal();
  auto count = Count();
  if (!count) return count.error();
  if (index < 0 || index > *count) {
    return pw::MakeError("record " + std::to_string(index) + " is outside " + directory_);
  }
  if (index == *count && *count >= max_records_) return pw::MakeError(directory_ + " is full");
  if (pw::Status s = storage_.CreateDirectory(directory_); !s) return s;
  if (index < *count) {
    if (!Exists(index)) {
      Listing ignored;
      (void)Tidy(ignored);
      return pw::MakeError("record " + PathOf(index) + " is missing; the store was renumbered");
    }
    return storage_.WriteFile(PathOf(index), bytes);
  }
  // A new record starts without companions, whatever an interrupted run left under its name.
  if (!storage_.NameTaken(PathOf(index))) {
    if (pw::Status s = RemoveCompanion(std::to_string(index)); !s) return s;
  }
  pw::Status written = storage_.WriteNewFile(PathOf(index), bytes);
  if (!written && storage_.NameTaken(PathOf(index))) {
    // The store was not in order (a name that only reads as a number, an obstacle): put it in
    // order so that the caller's next listing shows what is really there.
    Listing ignored;
    pw::Status tidied = Tidy(ignored);
    return pw::MakeError("cannot add " + PathOf(index) + ": the name is taken; " +
                         (tidied ? "the store was renumbered"
                                 : "the store could not be renumbered: " + tidied.error().message));
  }
  return written;
}

pw::Status RecordStore::Delete(int index) {
  if (StoresHold::Blocks()) return StoresHold::Refusal();
  if (pw::Status s = storage_.DeleteFile(PathOf(index)); !s) return s;
  if (pw::Status s = RemoveCompanion(std::to_string(index)); !s) return s;
  return Renumber();
}

pw::Status RecordStore::Copy(int index) {
  if (StoresHold::Blocks()) return StoresHold::Refusal();
  auto count = Count();
  if (!count) return count.error();
  if (*count >= max_records_) return pw::MakeError(directory_ + " is full");
  if (index < 0 || index >= *count || !Exists(index)) {
    return pw::MakeError("record " + std::to_string(index) + " is missing");
  }
  // Top first, so no name is taken twice.
  for (int k = *count - 1; k >= index; --k) {
    if (pw::Status s = storage_.RenameFile(PathOf(k), PathOf(k + 1)); !s) return s;
    if (pw::Status s = MoveCompanion(std::to_string(k), std::to_string(k + 1)); !s) return s;
  }
  if (pw::Status s = storage_.CopyFile(PathOf(index + 1), PathOf(index), kMaxRecordFileBytes); !s) {
    return s;
  }
  return CopyCompanion(std::to_string(index + 1), std::to_string(index));
}

bool IsShowable(const ASaveData& avatar) {
  return !avatar.SAvatarImage.empty() && IsValidBase64(avatar.SAvatarImage);
}

bool IsShowable(const SSaveData& scene) {
  return !scene.SSceneImage.empty() && IsValidBase64(scene.SSceneImage);
}

bool IsShowable(const MovieData& movie) {
  return !movie.L_FrameData.empty() && IsShowable(movie.L_FrameData.front());
}

}  // namespace pennywhim
