/*
 * Writes a backup's manifest as JSON and reads it back with checks. Both directions share
 * kCountKeys and the format tag, and reading stops with an error at the first field that does not
 * fit.
 */
#include "records/BackupManifest.h"

#include <nlohmann/json.hpp>

namespace pennywhim {
namespace {

// Indexed by the numeric value of WorkKind, so the order must follow that enum.
constexpr const char* kCountKeys[] = {"avatars", "scenes", "movies"};

}  // namespace

std::string BackupManifest::ToJson() const {
  nlohmann::json json;
  json["format"] = kBackupFormatTag;
  json["version"] = format_version;
  json["app"] = app_version;
  for (WorkKind kind : kWorkKinds) json[kCountKeys[static_cast<int>(kind)]] = count(kind);
  return json.dump(1);
}

pw::Result<BackupManifest> BackupManifest::FromJson(std::string_view text) {
  // With exceptions turned off, malformed text yields a discarded value, which the next line
  // tests.
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return pw::MakeError("manifest is not JSON");
  const auto tag = json.find("format");
  if (tag == json.end() || !tag->is_string() || tag->get<std::string>() != kBackupFormatTag) {
    return pw::MakeError("not a backup of this app");
  }
  BackupManifest manifest;
  const auto version = json.find("version");
  if (version == json.end() || !version->is_number_integer()) {
    return pw::MakeError("manifest has no format version");
  }
  manifest.format_version = version->get<int>();
  if (manifest.format_version < 1 || manifest.format_version > kBackupFormatVersion) {
    return pw::MakeError("backup format " + std::to_string(manifest.format_version) +
                         " is newer than this app");
  }
  // The app version is optional; if it is missing or not a string, the field stays empty.
  if (const auto app = json.find("app"); app != json.end() && app->is_string()) {
    manifest.app_version = app->get<std::string>();
  }
  for (WorkKind kind : kWorkKinds) {
    const auto value = json.find(kCountKeys[static_cast<int>(kind)]);
    if (value == json.end() || !value->is_number_integer()) {
      return pw::MakeError(std::string("manifest has no count of ") + kCountKeys[int(kind)]);
    }
    // Read wide so the range check sees the real number: 4294967297 narrowed to int first could
    // pass as 1.
    const auto n = value->get<long long>();
    // kMaxRecords itself is allowed, since this is a count and not an index.
    if (n < 0 || n > kMaxRecords) return pw::MakeError("manifest count out of range");
    manifest.count(kind) = static_cast<int>(n);
  }
  return manifest;
}

}  // namespace pennywhim
