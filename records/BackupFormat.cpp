/*
 * Turns backup file names and archive entry names into checked parts and back into text.
 * ParseBackupFileName does the splitting for gallery names; BackupCaption builds on its result,
 * and WrittenAfter orders names already split that way. The two entry parsers accept a number in
 * one spelling only, the one std::to_string gives. Nothing here opens a file; names alone decide.
 */
#include "records/BackupFormat.h"

#include <algorithm>
#include <tuple>

namespace pennywhim {
namespace {

// Digits by value: a name copied in by hand may hold any bytes, and the C library's isdigit of a
// negative char is undefined.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// all_of is true for an empty range, so the empty check is what refuses text without digits.
bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

constexpr std::size_t kStampLength = 14;

}  // namespace

bool ParseBackupFileName(std::string_view file_name, BackupFileName& parts) {
  // The size test refuses a name with nothing between prefix and extension.
  if (!file_name.starts_with(kBackupFilePrefix) || !file_name.ends_with(kBackupFileExtension) ||
      file_name.size() <= kBackupFilePrefix.size() + kBackupFileExtension.size()) {
    return false;
  }
  std::string_view middle =
      file_name.substr(kBackupFilePrefix.size(),
                       file_name.size() - kBackupFilePrefix.size() - kBackupFileExtension.size());
  // Cleared only once the name is accepted, so a false result leaves the caller's parts as they
  // were.
  parts = {};
  const std::string_view stamp = middle.substr(0, std::min(middle.size(), kStampLength));
  const std::string_view after = middle.substr(stamp.size());
  // "20261225093015-12" gives copy 12. At most three digits may follow the dash, which keeps
  // std::stoi within range; with "-1234" the whole middle goes to `rest` and the stamp stays
  // empty.
  const bool copy =
      after.size() > 1 && after.size() <= 4 && after[0] == '-' && AllDigits(after.substr(1));
  if (stamp.size() == kStampLength && AllDigits(stamp) && (after.empty() || copy)) {
    parts.stamp = std::string(stamp);
    if (copy) parts.copy = std::stoi(std::string(after.substr(1)));
  } else {
    parts.rest = std::string(middle);
  }
  return true;
}

bool WrittenAfter(const BackupFileName& a, const BackupFileName& b) {
  // The leading flag puts stamped names above the others. Stamps all have 14 digits, so text order
  // is time order, and copy compares as a number: 10 comes after 9. Equal parts give false both
  // ways, as a sort needs.
  return std::tuple(!a.stamp.empty(), a.stamp, a.copy, a.rest) >
         std::tuple(!b.stamp.empty(), b.stamp, b.copy, b.rest);
}

std::string BackupCaption(std::string_view file_name) {
  BackupFileName parts;
  if (!ParseBackupFileName(file_name, parts)) return std::string(file_name);
  if (parts.stamp.empty()) return parts.rest;
  const std::string& s = parts.stamp;
  // A stamp that is not empty has exactly 14 digits here, so no substr can start past its end.
  std::string caption = s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2) + " " +
                        s.substr(8, 2) + ":" + s.substr(10, 2) + ":" + s.substr(12, 2);
  if (parts.copy > 0) caption += "-" + std::to_string(parts.copy);
  return caption;
}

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
  // Nine digits reach at most 999999999, so the sum below cannot overflow an int before the limit
  // is checked.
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
  // "Movie.voices/3/12.wav" leaves "3/12": movie 3, frame 12. Any further slash falls into the
  // frame part and fails there as a non-digit.
  name = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  const std::size_t slash = name.find('/');
  if (slash == std::string_view::npos) return false;
  // `movie` may already be set when the frame fails, so use the outputs only after true.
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
      // Set before the number is checked: on false, `kind` may have changed while `index` has not.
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

// Does not check the index; ParseBackupEntryName takes the name back only for 0 to kMaxRecords -
// 1.
std::string BackupEntryName(WorkKind kind, int index) {
  return std::string(StoreNameOf(kind)) + "/" + std::to_string(index);
}

}  // namespace pennywhim
