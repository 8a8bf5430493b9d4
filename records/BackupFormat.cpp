#include "records/BackupFormat.h"

namespace pennywhim {

std::string_view StoreNameOf(WorkKind kind) {
  switch (kind) {
    case WorkKind::Avatar:
      return "Avatar";
    case WorkKind::Scene:
      return "Scene";
    case WorkKind::Movie:
      return "Movie";
  }
  return "";
}

namespace {

// A number as a store writes it: digits only, no leading zero, below `limit`.
bool ParseCanonical(std::string_view number, int limit, int& out) {
  if (number.empty() || number.size() > 9) return false;
  if (number.size() > 1 && number[0] == '0') return false;
  int value = 0;
  for (char c : number) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value >= limit) return false;
  out = value;
  return true;
}

}  // namespace

bool ParseVoiceEntryName(std::string_view name, int& movie, int& frame) {
  constexpr std::string_view kPrefix = "Movie.voices/";
  constexpr std::string_view kSuffix = ".wav";
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
  name = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  const std::size_t slash = name.find('/');
  if (slash == std::string_view::npos) return false;
  return ParseCanonical(name.substr(0, slash), kMaxRecords, movie) &&
         ParseCanonical(name.substr(slash + 1), kMaxRecordFrames, frame);
}

bool ParseBackupEntryName(std::string_view name, WorkKind& kind, int& index) {
  const std::size_t slash = name.find('/');
  if (slash == std::string_view::npos) return false;
  const std::string_view folder = name.substr(0, slash);
  const std::string_view number = name.substr(slash + 1);
  bool known = false;
  for (WorkKind k : kWorkKinds) {
    if (folder == StoreNameOf(k)) {
      kind = k;
      known = true;
    }
  }
  if (!known || number.empty() || number.size() > 9) return false;
  if (number.size() > 1 && number[0] == '0') return false;
  int value = 0;
  for (char c : number) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value >= kMaxRecords) return false;
  index = value;
  return true;
}

std::string BackupEntryName(WorkKind kind, int index) {
  return std::string(StoreNameOf(kind)) + "/" + std::to_string(index);
}

}  // namespace pennywhim
