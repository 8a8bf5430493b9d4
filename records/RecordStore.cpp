#include "records/RecordStore.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "records/Base64.h"

namespace pennywhim {
namespace {

struct Entry {
  std::string name;
  std::int32_t value;
};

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
  auto names = storage_.ListFiles(directory_);
  if (!names) return names.error();
  std::vector<Entry> records;
  std::unordered_set<std::string> taken(names->begin(), names->end());
  for (std::string& name : *names) {
    std::int32_t value;
    if (ParseRecordName(name, value)) records.push_back({std::move(name), value});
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
  // pass after pass, always finishes, and no rename ever replaces a file.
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
      taken.erase(m.from);
      taken.insert(m.to);
      moves.erase(moves.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (moves.size() == before) return pw::MakeError("cannot renumber " + directory_);
  }
  return {};
}

pw::Status RecordStore::MoveAside(int index) {
  if (!storage_.DirectoryExists(aside_)) {
    if (pw::Status s = storage_.CreateDirectory(aside_); !s) return s;
  }
  auto names = storage_.ListFiles(aside_);
  if (!names) return names.error();
  std::unordered_set<std::string> taken(names->begin(), names->end());
  for (std::size_t k = names->size();; ++k) {
    std::string name = directory_ + "-" + std::to_string(k);
    if (taken.contains(name)) continue;
    pw::Status s = storage_.RenameFile(PathOf(index), aside_ + "/" + name);
    // Something else took the name between listing and renaming: try the next one.
    if (s || !storage_.FileExists(aside_ + "/" + name)) return s;
  }
}

pw::Result<Listing> RecordStore::Tidy() {
  Listing listing;
  if (!storage_.DirectoryExists(directory_)) return listing;
  auto names = storage_.ListFiles(directory_);
  if (!names) return names.error();
  for (const std::string& name : *names) {
    std::int32_t value;
    if (ParseRecordName(name, value)) continue;
    // Not a record: nothing of the user's lives under such a name.
    if (pw::Status s = storage_.DeleteFile(directory_ + "/" + name); !s) return s.error();
    ++listing.removed_names;
  }
  if (pw::Status s = Renumber(); !s) return s.error();
  auto count = Count();
  if (!count) return count.error();
  listing.count = *count;
  return listing;
}

pw::Status RecordStore::PutAside(int index) {
  if (pw::Status s = SetAside(index); !s) return s;
  return Renumber();
}

pw::Status RecordStore::SetAside(int index) {
  if (!MoveAside(index)) return storage_.DeleteFile(PathOf(index));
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
    auto bytes = storage_.ReadFile(PathOf(i));
    pw::Status status = bytes ? pw::Status() : pw::Status(bytes.error());
    if (status && check) status = check(listing.count, *bytes);
    if (status) {
      ++listing.count;
      continue;
    }
    failed = true;
    // An unreadable file may still hold a child's work that a later version can read.
    if (MoveAside(i)) {
      ++listing.moved_aside;
    } else if (storage_.DeleteFile(PathOf(i))) {
      ++listing.deleted;
    } else {
      return pw::MakeError("cannot remove unreadable record " + PathOf(i));
    }
  }
  if (failed) {
    if (pw::Status s = Renumber(); !s) return s.error();
  }
  return listing;
}

pw::Result<std::vector<std::uint8_t>> RecordStore::ReadBytes(int index) const {
  return storage_.ReadFile(PathOf(index));
}

pw::Status RecordStore::WriteBytes(int index, const std::vector<std::uint8_t>& bytes) {
  auto count = Count();
  if (!count) return count.error();
  if (index < 0 || index > *count) {
    return pw::MakeError("record " + std::to_string(index) + " is outside " + directory_);
  }
  if (index == *count && *count >= max_records_) return pw::MakeError(directory_ + " is full");
  if (!storage_.DirectoryExists(directory_)) {
    if (pw::Status s = storage_.CreateDirectory(directory_); !s) return s;
  }
  return storage_.WriteFile(PathOf(index), bytes);
}

pw::Status RecordStore::Delete(int index) {
  if (pw::Status s = storage_.DeleteFile(PathOf(index)); !s) return s;
  return Renumber();
}

pw::Status RecordStore::Copy(int index) {
  auto count = Count();
  if (!count) return count.error();
  if (*count >= max_records_) return pw::MakeError(directory_ + " is full");
  if (index < 0 || index >= *count || !Exists(index)) {
    return pw::MakeError("record " + std::to_string(index) + " is missing");
  }
  // Top first, so no name is taken twice.
  for (int k = *count - 1; k >= index; --k) {
    if (pw::Status s = storage_.RenameFile(PathOf(k), PathOf(k + 1)); !s) return s;
  }
  return storage_.CopyFile(PathOf(index + 1), PathOf(index));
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
