#pragma once
// The small note at the head of a backup: whose it is, which format, which app wrote it and how
// many works of each kind it holds.

#include <array>
#include <string>
#include <string_view>

#include "platform/base/Result.h"
#include "records/BackupFormat.h"

namespace pennywhim {

struct BackupManifest {
  int format_version = kBackupFormatVersion;
  std::string app_version;
  std::array<int, 3> counts{};  // by WorkKind

  int count(WorkKind kind) const { return counts[static_cast<int>(kind)]; }
  int& count(WorkKind kind) { return counts[static_cast<int>(kind)]; }

  std::string ToJson() const;
  // Refuses text that is not a manifest of ours: another tag, a newer format, counts out of range.
  static pw::Result<BackupManifest> FromJson(std::string_view text);
};

}  // namespace pennywhim
