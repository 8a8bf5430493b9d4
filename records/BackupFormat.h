#pragma once
// The one-file backup of every saved work: a zip archive (readable by any desktop's own file
// manager) holding "manifest.json" and the record files as "Avatar/0", "Scene/3", "Movie/1", each
// byte for byte as the store keeps it. What a restore accepts is exactly that and nothing else.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/RecordLimits.h"
#include "records/RecordStore.h"

namespace pennywhim {

enum class WorkKind { Avatar = 0, Scene = 1, Movie = 2 };
constexpr std::array<WorkKind, 3> kWorkKinds{WorkKind::Avatar, WorkKind::Scene, WorkKind::Movie};

// The store folder of a kind as archives and the data directory name it ("Avatar").
std::string_view StoreNameOf(WorkKind kind);

constexpr std::string_view kBackupManifestName = "manifest.json";
constexpr std::string_view kBackupFormatTag = "pennywhim-backup";
constexpr int kBackupFormatVersion = 1;
// File names the app gives its backups in the gallery: "<prefix><time>.zip".
constexpr std::string_view kBackupFilePrefix = "Pennywhim-backup-";
constexpr std::string_view kBackupFileExtension = ".zip";

// A backup's file name as this app writes it: "<prefix><stamp>[-<copy>].zip", the stamp being
// the local time as yyyyMMddHHmmss and the copy number the one a taken name got.
struct BackupFileName {
  std::string stamp;  // the 14 digits, or "" when the name holds no stamp
  int copy = 0;
  std::string rest;  // what follows the prefix when it is not a stamp and a copy number
};
// Only names with the app's prefix and extension.
bool ParseBackupFileName(std::string_view file_name, BackupFileName& parts);
// True when `a` was written after `b`, by the names alone (file times may be anything after a
// copy, and past 2262 they do not even read): stamped names by stamp and copy number, before
// names without a stamp.
bool WrittenAfter(const BackupFileName& a, const BackupFileName& b);
// What the restore list shows for a backup: "2026-12-25 09:30:15" (with "-1" for a copy), or
// the name's own middle part when it holds no stamp.
std::string BackupCaption(std::string_view file_name);

// A manifest is a few numbers; anything longer is not ours.
constexpr std::size_t kMaxBackupManifestBytes = 4096;
// Every record of all three stores, the manifest and a voice for every frame of every movie.
constexpr std::int64_t kMaxBackupEntries =
    3 * static_cast<std::int64_t>(kMaxRecords) + 1 +
    static_cast<std::int64_t>(kMaxRecords) * kMaxRecordFrames;
// What one restore may unpack in all: far above what three full stores of real works hold, far
// below what would fill a device by surprise.
constexpr std::uint64_t kMaxBackupUnpackedBytes = std::uint64_t{4} << 30;

// A record entry's name: "<Store>/<index>" with the index written as the store writes it (no sign,
// no leading zero) and below kMaxRecords. False for anything else, so a name with "..", a leading
// '/', a backslash or any other folder never gets as far as a path.
bool ParseBackupEntryName(std::string_view name, WorkKind& kind, int& index);
std::string BackupEntryName(WorkKind kind, int index);

// A movie frame's voice entry: "Movie.voices/<movie>/<frame>.wav", the path the data directory
// keeps it under (MovieVoiceStore.h), numbers written as the store writes them, the movie below
// kMaxRecords and the frame below kMaxRecordFrames. False for anything else.
bool ParseVoiceEntryName(std::string_view name, int& movie, int& frame);

}  // namespace pennywhim
