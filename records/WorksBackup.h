#pragma once
// Writes every saved work (avatars, scenes, movies) into one new backup archive (BackupFormat.h).
// Runs on a worker thread: it touches only the stores and the target folder, never the engine.

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/storage/Storage.h"
#include "records/BackupManifest.h"

namespace pennywhim {

struct WrittenBackup {
  std::filesystem::path path;
  BackupManifest manifest;
};

// Fraction done, 0 to 1, called on the thread that does the work.
using BackupProgress = std::function<void(float)>;

// Lists each store as the screens do (unreadable records are put aside, so the archive holds only
// works that restore), then writes "<folder>/Pennywhim-backup-<stamp>.zip", never replacing a file
// (a taken name gets "-1", "-2", ...). The archive is built under a hidden temporary name,
// flushed to the disk, and only then appears, whole or not at all.
pw::Result<WrittenBackup> WriteWorksBackup(pw::Storage& storage,
                                           const std::filesystem::path& folder,
                                           std::string_view stamp, std::string_view app_version,
                                           const BackupProgress& progress = {});

// The backups in `folder`, newest first by the stamps in their names: regular files named like
// the ones this app writes (links and folders are never offered). At most `limit`. Stale
// temporaries of killed backups are removed on the way.
std::vector<std::filesystem::path> ListBackups(const std::filesystem::path& folder, int limit);

// Removes the hidden temporaries a killed backup left in `folder` (plain files older than ten
// minutes, named as this app names them); nothing else is touched.
void RemoveStaleBackupTemporaries(const std::filesystem::path& folder);

}  // namespace pennywhim
