/*
 * Adds the works of a backup archive behind those already in the stores. RestoreWorksBackup first
 * judges the entries by name, kind and declared size, then decodes each record and voice and
 * writes it to a staging folder, and only then writes a plan and moves the staged files into
 * place. Records are renumbered on the way: with 3 scenes in the store, scene 0 of the backup
 * becomes scene 3. FinishInterruptedRestore reads the same plan after a kill and carries on with
 * the moves, so the plan's format and both functions must change together.
 */
#include "records/WorksRestore.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/base/FreeName.h"
#include "records/BackupManifest.h"
#include "records/RecordCodec.h"
#include "records/RecordStore.h"
#include "records/StagePictures.h"
#include "records/VoiceFile.h"

namespace pennywhim {
namespace {

// Checking and staging take the progress to 0.9; the moves have no steps of their own, and the end
// jumps to 1.
constexpr float kCheckShare = 0.9f;

// The plan's presence marks the point of commitment: staged files without a plan are thrown away
// at the next start, those with one are moved on.
std::string StagingPlan() { return std::string(kRestoreStagingFolder) + "/plan"; }
// Staged files keep their entry names below the staging folder, so a plan's paths can be checked
// by the parsers that check an archive's names.
std::string StagingPath(WorkKind kind, int index) {
  return std::string(kRestoreStagingFolder) + "/" + BackupEntryName(kind, index);
}

struct ZipCloser {
  void operator()(zip_t* archive) const {
    if (archive) zip_discard(archive);
  }
};
struct ZipFileCloser {
  void operator()(zip_file_t* file) const {
    if (file) zip_fclose(file);
  }
};

RestoreOutcome Refuse(RestoreProblem problem, std::string detail) {
  RestoreOutcome outcome;
  outcome.problem = problem;
  outcome.detail = std::move(detail);
  return outcome;
}

// Removes the staging folder whole, with the temporaries a killed write left in it, and writes
// the removal back: a plan left in the browser's storage would be taken for an interrupted restore
// at the next start.
void RemoveStaging(pw::Storage& storage) { (void)storage.DeleteTree(kRestoreStagingFolder); }

// Moves whatever holds the staging name into "Restore.unreadable" under a free name.
pw::Status PutStagingAside(pw::Storage& storage) {
  if (pw::Status s = storage.CreateDirectory(kRestoreAsideFolder); !s) return s;
  auto claimed = pw::ClaimFreeName(1000, [&](int attempt) -> pw::Result<bool> {
    // Numbering starts at attempt + 1, and a false result asks for the next number.
    const std::string target = std::string(kRestoreAsideFolder) + "/" +
                               pw::NumberedName(kRestoreStagingFolder, "", attempt + 1);
    if (storage.NameTaken(target)) return false;
    pw::Status moved = storage.MoveEntry(kRestoreStagingFolder, target);
    if (moved) return true;
    // The name may have been taken between the first look and the move; then the next one is
    // tried, while any other failure ends the search.
    if (storage.NameTaken(target)) return false;
    return moved.error();
  });
  if (!claimed) {
    return pw::MakeError("cannot put aside what holds " + std::string(kRestoreStagingFolder) +
                         ": " + claimed.error().message);
  }
  return pw::Status::Ok();
}

// Judges an entry by the attributes its archiver stored, so links and folders are turned down
// before their data is read.
bool IsPlainFile(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  if (system == ZIP_OPSYS_UNIX) {
    // Unix archivers keep the file mode in the upper 16 bits: 0100644 << 16 yields S_IFREG here. A
    // type of 0 means that only permissions were stored, or nothing at all, and passes as a file.
    const zip_uint32_t type = (attributes >> 16) & S_IFMT;
    return type == 0 || type == S_IFREG;
  }
  if (system == ZIP_OPSYS_DOS) return (attributes & 0x10) == 0;  // the folder bit
  return true;
}

// Reads an entry whole, refusing one whose data is longer or shorter than its declared size or
// whose checksum is wrong (libzip checks it at the end of the data).
pw::Result<std::vector<std::uint8_t>> ReadEntry(zip_t* archive, zip_uint64_t index,
                                                zip_uint64_t declared) {
  std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive, index, 0));
  if (!file) return pw::MakeError(zip_error_strerror(zip_get_error(archive)));
  // The declared size is allocated up front, so the caller must have held it against a limit
  // first, as the scan of the entries does for manifest, records and voices.
  std::vector<std::uint8_t> bytes(declared);
  zip_uint64_t got = 0;
  // zip_fread may hand over less than was asked for, hence the loop; an entry of size 0 skips it.
  while (got < declared) {
    const zip_int64_t n = zip_fread(file.get(), bytes.data() + got, declared - got);
    if (n < 0) return pw::MakeError(zip_error_strerror(zip_file_get_error(file.get())));
    if (n == 0) return pw::MakeError("shorter than it says");
    got += static_cast<zip_uint64_t>(n);
  }
  // Asks for one byte past the declared size and expects none. Without this read the end of the
  // data might not be reached, and a wrong checksum would go unnoticed.
  std::uint8_t extra = 0;
  const zip_int64_t n = zip_fread(file.get(), &extra, 1);
  if (n < 0) return pw::MakeError(zip_error_strerror(zip_file_get_error(file.get())));
  if (n > 0) return pw::MakeError("longer than it says");
  return bytes;
}

// Every avatar entry a scene holds, as a stage of any size would see them.
pw::Status CheckScenePictures(const SSaveData& scene) {
  // A negative avatar count in the record is raised to 0 before it serves as the stage's size.
  return CheckStagePictures(scene, std::max(scene.iCountAvatar, 0));
}

// Passes a record only if it decodes, has a picture that can be shown, and holds pictures that fit
// a stage. For a movie the last test runs on every frame, so one bad frame refuses the whole
// movie.
pw::Status CheckRecord(WorkKind kind, std::span<const std::uint8_t> bytes) {
  auto showable = [](const auto& record) -> pw::Status {
    if (!record) return record.error();
    if (!IsShowable(*record)) return pw::MakeError("record has no valid picture");
    return pw::Status::Ok();
  };
  switch (kind) {
    case WorkKind::Avatar: {
      auto avatar = DecodeAvatar(bytes);
      if (pw::Status s = showable(avatar); !s) return s;
      // An avatar is cut out of one capture: a larger picture is not one the app made.
      SSaveData alone;
      // The picture check takes a stage, so the avatar's picture is wrapped in one that holds a
      // single avatar.
      alone.SAvatarImage = {avatar->SAvatarImage};
      return CheckStagePictures(alone, 1);
    }
    case WorkKind::Scene: {
      auto scene = DecodeScene(bytes);
      if (pw::Status s = showable(scene); !s) return s;
      return CheckScenePictures(*scene);
    }
    case WorkKind::Movie:
      break;
  }
  auto movie = DecodeMovie(bytes);
  if (pw::Status s = showable(movie); !s) return s;
  for (const SSaveData& frame : movie->L_FrameData) {
    if (pw::Status s = CheckScenePictures(frame); !s) return s;
  }
  return pw::Status::Ok();
}

// The size is the declared one: the scan holds it against the limits, and ReadEntry then demands
// exactly that many bytes.
struct Entry {
  zip_uint64_t index = 0;
  zip_uint64_t size = 0;
  int record = 0;  // the number in the entry's name
};

// One file's way from the staging folder into a store, both as storage paths; the plan keeps each
// as two lines.
struct Move {
  std::string from, to;
};

// The movie is the backup's own number, not yet shifted behind the movies already stored. The name
// is kept because it also serves as the staged path.
struct VoiceEntry {
  zip_uint64_t index = 0;
  zip_uint64_t size = 0;
  int movie = 0;
  int frame = 0;
  std::string name;
};

// Movie 4, frame 0 gives "Movie.voices/4/0.wav". The form must stay one that ParseVoiceEntryName
// accepts, because a plan's targets are parsed with it after a kill.
std::string VoicePath(int movie, int frame) {
  return "Movie.voices/" + std::to_string(movie) + "/" + std::to_string(frame) + ".wav";
}

// Moves every planned file; a failure moves the done ones back, so the stores stay as they were.
pw::Status CarryOut(pw::Storage& storage, const std::vector<Move>& moves) {
  for (std::size_t i = 0; i < moves.size(); ++i) {
    if (pw::Status s = storage.MoveEntry(moves[i].from, moves[i].to); !s) {
      // Walks back from the move before the failed one: if move 2 fails, 1 and then 0 are
      // returned. The test comes before the decrement takes effect, so the unsigned index ends
      // properly at 0.
      for (std::size_t j = i; j-- > 0;) (void)storage.MoveEntry(moves[j].to, moves[j].from);
      return s;
    }
  }
  return pw::Status::Ok();
}

}  // namespace

RestoreOutcome RestoreWorksBackup(pw::Storage& storage, const std::filesystem::path& path,
                                  const RestoreProgress& progress, const StoreLimits& limits) {
  bool staging_put_aside = false;
  // Leftovers of an earlier run come first: its moves may still add records, which would change
  // the counts taken below, and its staging folder must be gone before new files go in.
  if (pw::Status s = FinishInterruptedRestore(storage, &staging_put_aside); !s) {
    return Refuse(RestoreProblem::WriteFailed, s.error().message);
  }
  int code = 0;
  std::unique_ptr<zip_t, ZipCloser> archive(
      zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
  if (!archive) return Refuse(RestoreProblem::NotABackup, "not a zip archive");

  const zip_int64_t total = zip_get_num_entries(archive.get(), 0);
  if (total < 0 || total > kMaxBackupEntries) {
    return Refuse(RestoreProblem::TooLarge, "too many entries");
  }
  // Every entry is looked at before any is read: names, kinds, methods and declared sizes.
  std::array<std::vector<Entry>, 3> entries;
  std::array<std::vector<bool>, 3> seen;
  for (auto& s : seen) s.assign(kMaxRecords, false);
  std::optional<Entry> manifest_entry;
  std::vector<VoiceEntry> voice_entries;
  // One flag for each movie and frame, found at movie * kMaxRecordFrames + frame.
  std::vector<bool> voice_seen(static_cast<std::size_t>(kMaxRecords) * kMaxRecordFrames, false);
  // An archive without our manifest is foreign whatever else it holds, so that answer wins.
  std::optional<RestoreOutcome> refusal;
  // Only the first refusal is kept. The scan goes on after it, since the manifest may come later
  // and its absence has to win over any other reason.
  auto refuse = [&](RestoreProblem problem, std::string detail) {
    if (!refusal) refusal = Refuse(problem, std::move(detail));
  };
  zip_uint64_t unpacked = 0;
  for (zip_int64_t i = 0; i < total; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t stat;
    // The valid bits tell which fields libzip filled in; without a name and a size the entry
    // cannot be judged.
    if (zip_stat_index(archive.get(), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
        !(stat.valid & ZIP_STAT_SIZE)) {
      refuse(RestoreProblem::Damaged, "unreadable entry");
      continue;
    }
    const std::string name = stat.name;
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
      refuse(RestoreProblem::NotABackup, "encrypted entry " + name);
      continue;
    }
    if ((stat.valid & ZIP_STAT_COMP_METHOD) && stat.comp_method != ZIP_CM_STORE &&
        stat.comp_method != ZIP_CM_DEFLATE) {
      refuse(RestoreProblem::NotABackup, "unknown compression in " + name);
      continue;
    }
    if (!IsPlainFile(archive.get(), index)) {
      refuse(RestoreProblem::Unsafe, "not a plain file: " + name);
      continue;
    }
    WorkKind kind;
    int record = 0;
    if (name == kBackupManifestName) {
      if (manifest_entry) {
        refuse(RestoreProblem::NotABackup, "two manifests");
      } else if (stat.size > kMaxBackupManifestBytes) {
        refuse(RestoreProblem::TooLarge, "manifest too large");
      } else {
        // Its size stays out of the unpacked sum, which counts records and voices only.
        manifest_entry = Entry{index, stat.size};
      }
      continue;
    }
    int movie = 0, frame = 0;
    if (ParseVoiceEntryName(name, movie, frame)) {
      const std::size_t slot = static_cast<std::size_t>(movie) * kMaxRecordFrames + frame;
      if (stat.size > kMaxVoiceFileBytes) {
        refuse(RestoreProblem::TooLarge, name + " is larger than any voice");
      } else if (voice_seen[slot]) {
        // The sum grows inside the next condition, so a voice that is too large or a duplicate is
        // not counted.
        refuse(RestoreProblem::Unsafe, "two entries named " + name);
      } else if ((unpacked += stat.size) > kMaxBackupUnpackedBytes) {
        refuse(RestoreProblem::TooLarge, "more than a restore may unpack");
      } else {
        voice_seen[slot] = true;
        voice_entries.push_back(VoiceEntry{index, stat.size, movie, frame, name});
      }
      continue;
    }
    if (!ParseBackupEntryName(name, kind, record)) {
      refuse(RestoreProblem::Unsafe, "entry outside the stores: " + name);
      continue;
    }
    if (stat.size > kMaxRecordFileBytes) {
      refuse(RestoreProblem::TooLarge, name + " is larger than any record");
      continue;
    }
    // Added only after the cap on a single record, so one absurd declared size cannot wrap the sum
    // round to a small value.
    unpacked += stat.size;
    if (unpacked > kMaxBackupUnpackedBytes) {
      refuse(RestoreProblem::TooLarge, "more than a restore may unpack");
      continue;
    }
    const int k = static_cast<int>(kind);
    if (seen[k][record]) {
      refuse(RestoreProblem::Unsafe, "two entries named " + name);
      continue;
    }
    seen[k][record] = true;
    entries[k].push_back(Entry{index, stat.size, record});
  }
  // This order gives a foreign archive the answer "no manifest" even when the scan has already
  // refused one of its entries.
  if (!manifest_entry) return Refuse(RestoreProblem::NotABackup, "no manifest");
  if (refusal) return *refusal;
  auto manifest_bytes = ReadEntry(archive.get(), manifest_entry->index, manifest_entry->size);
  if (!manifest_bytes) return Refuse(RestoreProblem::Damaged, manifest_bytes.error().message);
  auto manifest = BackupManifest::FromJson(std::string_view(
      reinterpret_cast<const char*>(manifest_bytes->data()), manifest_bytes->size()));
  if (!manifest) return Refuse(RestoreProblem::NotABackup, manifest.error().message);

  // Checked before anything is staged: a voice numbered past the backup's movies would otherwise
  // end up under a movie that does not exist.
  for (const VoiceEntry& voice : voice_entries) {
    if (voice.movie >= manifest->count(WorkKind::Movie)) {
      return Refuse(RestoreProblem::Damaged, voice.name + " belongs to no movie of the backup");
    }
  }

  RestoreOutcome outcome;
  outcome.staging_put_aside = staging_put_aside;
  std::array<int, 3> existing{};
  for (WorkKind kind : kWorkKinds) {
    const int k = static_cast<int>(kind);
    // Duplicates were refused, so n entries with the first n flags set must be 0 to n - 1. With n
    // = 2 and records 0 and 2 the number fits, but flag 1 is unset. The size test comes first and
    // so keeps begin() + n inside the flags.
    const int n = manifest->count(kind);
    // The records of a kind are exactly 0 ... n-1, as the manifest says.
    if (static_cast<int>(entries[k].size()) != n ||
        (n > 0 && !std::all_of(seen[k].begin(), seen[k].begin() + n, [](bool b) { return b; }))) {
      return Refuse(RestoreProblem::Damaged,
                    std::string(StoreNameOf(kind)) + " records do not match the manifest");
    }
    // The caller's limit can lower the ceiling but not raise it above kMaxRecords.
    const int max_records = std::min(limits[k], kMaxRecords);
    RecordStore store(storage, StoreNameOf(kind), max_records);
    auto tidy = store.Tidy();
    if (!tidy) return Refuse(RestoreProblem::WriteFailed, tidy.error().message);
    // The count after tidying is the number that this kind's first restored record gets.
    existing[k] = tidy->count;
    // The whole kind must fit, for nothing is restored in part: 8 stored and 3 more under a limit
    // of 10 is refused as full.
    if (tidy->count + n > max_records) {
      RestoreOutcome full =
          Refuse(RestoreProblem::Full, std::string(StoreNameOf(kind)) + " is full");
      full.full_kind = kind;
      return full;
    }
  }

  // Stage: every record read, checked and written into the staging folder before any is added.
  const double all_bytes = std::max<double>(1, static_cast<double>(unpacked));
  double done_bytes = 0;
  std::vector<Move> moves;
  for (WorkKind kind : kWorkKinds) {
    const int k = static_cast<int>(kind);
    // Once sorted, an entry's position equals its record number, because the numbers are known to
    // run from 0 without gaps. The loop below relies on that when it names files by i.
    std::sort(entries[k].begin(), entries[k].end(),
              [](const Entry& a, const Entry& b) { return a.record < b.record; });
    for (std::size_t i = 0; i < entries[k].size(); ++i) {
      const Entry& entry = entries[k][i];
      const std::string name = BackupEntryName(kind, static_cast<int>(i));
      auto bytes = ReadEntry(archive.get(), entry.index, entry.size);
      // A failed read passes its own error on, so the record is decoded only when its bytes are
      // complete and their checksum is right.
      pw::Status checked = bytes ? CheckRecord(kind, *bytes) : pw::Status(bytes.error());
      if (!checked) {
        RemoveStaging(storage);
        return Refuse(RestoreProblem::Damaged, name + ": " + checked.error().message);
      }
      const std::string staged = StagingPath(kind, static_cast<int>(i));
      if (pw::Status s = storage.WriteFile(staged, *bytes); !s) {
        RemoveStaging(storage);
        return Refuse(RestoreProblem::WriteFailed, s.error().message);
      }
      // Nothing moves yet. With 3 records stored, entry 0 is planned for number 3 and entry 1 for
      // number 4.
      moves.push_back(
          Move{staged, RecordStore(storage, StoreNameOf(kind)).PathOf(existing[k] + int(i))});
      done_bytes += static_cast<double>(entry.size);
      if (progress) progress(static_cast<float>(kCheckShare * done_bytes / all_bytes));
    }
    outcome.added[k] = static_cast<int>(entries[k].size());
  }
  // The voices go with their movies, numbered as the movies are; a stray that an interrupted
  // run left under a new movie's name is cleared first so no restored movie inherits it.
  const int movies_before = existing[static_cast<int>(WorkKind::Movie)];
  // Runs for every restored movie, also for those without a voice in the backup, since these would
  // pick up a stray just as well.
  for (int m = 0; m < manifest->count(WorkKind::Movie); ++m) {
    if (pw::Status s = MovieStore(storage).ClearStrayCompanion(movies_before + m); !s) {
      RemoveStaging(storage);
      return Refuse(RestoreProblem::WriteFailed, s.error().message);
    }
  }
  for (const VoiceEntry& voice : voice_entries) {
    auto bytes = ReadEntry(archive.get(), voice.index, voice.size);
    pw::Status checked = bytes ? pw::Status() : pw::Status(bytes.error());
    if (checked) {
      // Decoding is only a test here; the entry's original bytes are what gets staged.
      if (auto decoded = DecodeVoiceFile(*bytes); !decoded) checked = decoded.error();
    }
    if (!checked) {
      RemoveStaging(storage);
      return Refuse(RestoreProblem::Damaged, voice.name + ": " + checked.error().message);
    }
    const std::string staged = std::string(kRestoreStagingFolder) + "/" + voice.name;
    if (pw::Status s = storage.WriteFile(staged, *bytes); !s) {
      RemoveStaging(storage);
      return Refuse(RestoreProblem::WriteFailed, s.error().message);
    }
    // Shifted by the same count as the movie records, so voice and movie meet again under the new
    // number.
    moves.push_back(Move{staged, VoicePath(movies_before + voice.movie, voice.frame)});
    done_bytes += static_cast<double>(voice.size);
    if (progress) progress(static_cast<float>(kCheckShare * done_bytes / all_bytes));
  }

  // Commit: the plan first, so a kill from here on is completed at the next start.
  std::ostringstream plan;
  // Two lines a move, source then target, in the order in which FinishInterruptedRestore reads
  // them back.
  for (const Move& move : moves) plan << move.from << '\n' << move.to << '\n';
  // Written after the last staged file. An earlier plan could name files that a kill kept from
  // being staged; the next start would skip those and leave gaps in the stores.
  if (pw::Status s = storage.WriteFile(StagingPlan(), plan.str()); !s) {
    RemoveStaging(storage);
    return Refuse(RestoreProblem::WriteFailed, s.error().message);
  }
  // On failure the moves made so far have been taken back, and removing the staging folder also
  // removes the plan, so the next start does not try again.
  if (pw::Status s = CarryOut(storage, moves); !s) {
    RemoveStaging(storage);
    return Refuse(RestoreProblem::WriteFailed, s.error().message);
  }
  // Must wait until all moves are done, because the plan goes with the folder and a kill in
  // between still needs it.
  RemoveStaging(storage);
  if (progress) progress(1);
  return outcome;
}

// Does nothing and succeeds when no staging folder exists, so it can be called before every
// restore. The flag may be null and is set when something else held the folder's name.
pw::Status FinishInterruptedRestore(pw::Storage& storage, bool* put_aside) {
  if (put_aside) *put_aside = false;
  // Anything but a folder at the staging name (a link, dangling or not, or a file) would block
  // every restore: it is put aside as a store puts its obstacles aside, and never followed.
  if (storage.NameTaken(kRestoreStagingFolder) && !storage.DirectoryExists(kRestoreStagingFolder)) {
    if (pw::Status s = PutStagingAside(storage); !s) return s;
    if (put_aside) *put_aside = true;
    return pw::Status::Ok();
  }
  if (!storage.DirectoryExists(kRestoreStagingFolder)) return pw::Status::Ok();
  pw::Status result;
  // Without a plan the run was stopped while staging, before any store was given a file, so the
  // staged files are simply dropped at the end.
  if (storage.FileExists(StagingPlan())) {
    auto text = storage.ReadFile(StagingPlan(), std::size_t{1} << 20);
    if (!text) return text.error();
    std::istringstream lines(std::string(text->begin(), text->end()));
    std::string from, to;
    // Takes the lines in pairs; a last source without its target is ignored.
    while (std::getline(lines, from) && std::getline(lines, to)) {
      // Only the plan's own kind of paths: staged records into record names of the stores,
      // staged voices into voice names.
      WorkKind kind_from, kind_to;
      int index_from = 0, index_to = 0;
      const std::string prefix = std::string(kRestoreStagingFolder) + "/";
      int movie = 0, frame = 0;
      // The second parse overwrites the numbers of the first on purpose: the movie number differs
      // after renumbering, so only the form of both names counts.
      const bool voice =
          from.rfind(prefix, 0) == 0 &&
          ParseVoiceEntryName(std::string_view(from).substr(prefix.size()), movie, frame) &&
          ParseVoiceEntryName(to, movie, frame);
      // For records the numbers may differ too, but the kinds must agree, so a staged scene cannot
      // land among the movies.
      if (!voice && (from.rfind(prefix, 0) != 0 ||
                     !ParseBackupEntryName(std::string_view(from).substr(prefix.size()), kind_from,
                                           index_from) ||
                     !ParseBackupEntryName(to, kind_to, index_to) || kind_from != kind_to)) {
        result = pw::MakeError("restore plan names a foreign path");
        break;
      }
      if (!storage.FileExists(from)) continue;  // moved before the kill
      if (pw::Status s = storage.MoveEntry(from, to); !s) result = s;
    }
  }
  RemoveStaging(storage);
  return result;
}

}  // namespace pennywhim
