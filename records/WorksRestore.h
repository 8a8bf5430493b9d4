#pragma once
// Merges the works of a backup archive (BackupFormat.h) into the stores of a data directory. No
// existing work is replaced: restored works are numbered after what each store holds. Every
// record is read whole and decoded by the bounded decoder before anything is added, into a
// staging folder of the data directory; only then are the staged files moved into the stores,
// after a plan of the moves is written, so a failure adds nothing and a kill during the moves is
// completed by FinishInterruptedRestore at the next start.

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/base/Result.h"
#include "platform/storage/Storage.h"
#include "records/BackupFormat.h"

namespace pennywhim {

enum class RestoreProblem {
  None,
  NotABackup,   // no archive, or an archive without our manifest
  Unsafe,       // an entry that is not a record of a store: another path, a folder, a link
  TooLarge,     // declared or real sizes beyond the limits
  Damaged,      // a record that does not decode, a size or checksum that does not match
  Full,         // a store would go over its limit (`full_kind` says which)
  WriteFailed,  // the data directory refused a write or a move
};

struct RestoreOutcome {
  RestoreProblem problem = RestoreProblem::None;
  std::string detail;  // what went wrong, for the log
  WorkKind full_kind = WorkKind::Avatar;
  std::array<int, 3> added{};  // by WorkKind
  // Something that was not a folder (a link, a file) held the staging name and was put aside.
  bool staging_put_aside = false;

  bool ok() const { return problem == RestoreProblem::None; }
  int added_total() const { return added[0] + added[1] + added[2]; }
};

// The data directory's folder that holds a restore in progress.
constexpr std::string_view kRestoreStagingFolder = "Restore.staging";
// Where anything else found at the staging name is put aside ("Restore.staging-1", ...).
constexpr std::string_view kRestoreAsideFolder = "Restore.unreadable";

using RestoreProgress = std::function<void(float)>;

// Most records each store may hold, by WorkKind.
using StoreLimits = std::array<int, 3>;
constexpr StoreLimits kStoreLimits{kMaxRecords, kMaxRecords, kMaxRecords};

RestoreOutcome RestoreWorksBackup(pw::Storage& storage, const std::filesystem::path& archive,
                                  const RestoreProgress& progress = {},
                                  const StoreLimits& limits = kStoreLimits);

// Completes the moves of a restore that was killed after its plan was written, or throws away
// a staging folder a restore left before that. Anything but a folder at the staging name is put
// aside into kRestoreAsideFolder (`put_aside` says so). Run at start, before any store is listed.
pw::Status FinishInterruptedRestore(pw::Storage& storage, bool* put_aside = nullptr);

}  // namespace pennywhim
