/*
 * Writes a backup's manifest as JSON and reads it back with every required field checked. FromJson
 * settles the tag first, then the version, then the counts, and returns an error at the first one
 * that fails. Numbers pass through Whole, which keeps their full 64-bit size until the range
 * checks are done; only then are they narrowed to int.
 */
#include "records/BackupManifest.h"

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace pennywhim {
namespace {

// Indexed by WorkKind, so the order must follow the enum's values. Writing and reading share these
// keys; changing one makes existing manifests unreadable.
constexpr const char* kCountKeys[] = {"avatars", "scenes", "movies"};

// A whole number as the text writes it, from -2^63 to 2^64 - 1: JSON keeps large positive numbers
// unsigned, and reading either kind into a smaller type would wrap (4294967297 would read as 1).
struct Whole {
  bool negative = false;
  std::uint64_t magnitude = 0;
  // A negative number is below every unsigned limit, so it passes here; a range check needs
  // AtLeast as well.
  bool AtMost(std::uint64_t limit) const { return negative || magnitude <= limit; }
  bool AtLeast(std::uint64_t least) const { return !negative && magnitude >= least; }
  std::string Text() const { return (negative ? "-" : "") + std::to_string(magnitude); }
};

std::optional<Whole> WholeNumber(const nlohmann::json& value) {
  // Tested first because is_number_integer is also true for unsigned values. Fractions such as
  // 1.5, strings and other types end as nullopt.
  if (value.is_number_unsigned()) return Whole{false, value.get<std::uint64_t>()};
  if (!value.is_number_integer()) return std::nullopt;
  const std::int64_t n = value.get<std::int64_t>();
  if (n >= 0) return Whole{false, static_cast<std::uint64_t>(n)};
  // -(n + 1) + 1 does not overflow for the smallest number.
  return Whole{true, static_cast<std::uint64_t>(-(n + 1)) + 1};
}

}  // namespace

std::string BackupManifest::ToJson() const {
  nlohmann::json json;
  json["format"] = kBackupFormatTag;
  json["version"] = format_version;
  json["app"] = app_version;
  for (WorkKind kind : kWorkKinds) json[kCountKeys[static_cast<int>(kind)]] = count(kind);
  // The text in app_version must be valid UTF-8, or dump throws.
  return json.dump(1);
}

pw::Result<BackupManifest> BackupManifest::FromJson(std::string_view text) {
  // With exceptions turned off, bad text comes back as a discarded value, which the next line
  // turns into an error.
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return pw::MakeError("manifest is not JSON");
  const auto tag = json.find("format");
  // The type is tested before get, which would throw on a tag that is not a string.
  if (tag == json.end() || !tag->is_string() || tag->get<std::string>() != kBackupFormatTag) {
    return pw::MakeError("not a backup of this app");
  }
  BackupManifest manifest;
  const auto version_field = json.find("version");
  const std::optional<Whole> version =
      version_field == json.end() ? std::nullopt : WholeNumber(*version_field);
  if (!version) return pw::MakeError("manifest has no format version");
  // Compared before the cast to int, so a huge version is reported as newer instead of wrapping
  // into an accepted one. Zero and negative versions get past this and stop at the next check.
  if (!version->AtMost(kBackupFormatVersion)) {
    return pw::MakeError("backup format " + version->Text() + " is newer than this app");
  }
  if (!version->AtLeast(1)) {
    return pw::MakeError("backup format " + version->Text() + " does not exist");
  }
  manifest.format_version = static_cast<int>(version->magnitude);
  // Optional: when missing or not a string, app_version stays empty and the manifest is still
  // accepted.
  if (const auto app = json.find("app"); app != json.end() && app->is_string()) {
    manifest.app_version = app->get<std::string>();
  }
  for (WorkKind kind : kWorkKinds) {
    const auto field = json.find(kCountKeys[static_cast<int>(kind)]);
    const std::optional<Whole> n = field == json.end() ? std::nullopt : WholeNumber(*field);
    if (!n) return pw::MakeError(std::string("manifest has no count of ") + kCountKeys[int(kind)]);
    // kMaxRecords itself is allowed, since this is a count: indexes stay below it, but a full
    // store holds that many.
    if (!n->AtLeast(0) || !n->AtMost(kMaxRecords)) {
      return pw::MakeError("manifest count " + n->Text() + " out of range");
    }
    manifest.count(kind) = static_cast<int>(n->magnitude);
  }
  return manifest;
}

}  // namespace pennywhim
