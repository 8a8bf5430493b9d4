/*
 * Packs the stores' records and the movies' voices into a zip archive, and lists or tidies the
 * backups in a folder. The counts taken while listing fill the manifest and also drive the loop
 * that adds files 0 to count - 1, so the stores must not change until the archive is closed.
 * libzip merely collects sources until zip_close, which reads them and writes the data. After that
 * the order matters: flush the file, rename it to a free name, flush the folder.
 */
#include "records/WorksBackup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <system_error>

#include "platform/storage/Durable.h"
#include "platform/storage/Storage.h"
#include "records/MovieVoiceStore.h"
#include "records/RecordStore.h"

namespace pennywhim {
namespace {

// Share of the progress spent on listing the stores; writing the zip fills the rest, from 0.3 to
// 1.
constexpr float kListingShare = 0.3f;

// Listing is used for its count and for its side effect of putting unreadable records aside.
// Movies are listed after the switch so that every path of the lambda returns a value.
pw::Result<int> ListReadable(pw::Storage& storage, WorkKind kind) {
  auto listed = [&]() -> pw::Result<Listing> {
    switch (kind) {
      case WorkKind::Avatar:
        return AvatarStore(storage).List(nullptr);
      case WorkKind::Scene:
        return SceneStore(storage).List(nullptr);
      case WorkKind::Movie:
        break;
    }
    return MovieStore(storage).List(nullptr);
  }();
  if (!listed) return listed.error();
  return listed->count;
}

// Discarding drops the archive without writing it, so an early return before zip_close leaves no
// half-made file behind.
struct ZipCloser {
  void operator()(zip_t* archive) const {
    if (archive) zip_discard(archive);
  }
};

// Maps libzip's own fraction onto what listing left over: 0.5 becomes 0.3 + 0.7 * 0.5 = 0.65. The
// state points at the caller's function, which may be empty, hence the test.
void ReportZipProgress(zip_t*, double done, void* state) {
  const auto* progress = static_cast<const BackupProgress*>(state);
  if (*progress) (*progress)(kListingShare + (1 - kListingShare) * static_cast<float>(done));
}

std::string ZipMessage(zip_t* archive) { return zip_error_strerror(zip_get_error(archive)); }

// The hidden temporary a backup is built under: "." + final name's base + ".part", and the one
// libzip itself writes while closing ("<that>.XXXXXX").
constexpr std::string_view kPartSuffix = ".part";
// Counted from the last change of the file, not from its creation, so a long backup that keeps
// writing stays young.
constexpr std::time_t kStaleBackupTemporarySeconds = 10 * 60;

// Takes ".<prefix><stamp>.part" and the same name followed by a dot and six characters. Finished
// backups have no leading dot and so can never match, which matters because a match may be
// deleted.
bool IsBackupTemporaryName(std::string_view name) {
  if (!name.starts_with(".") || !name.substr(1).starts_with(kBackupFilePrefix)) return false;
  const std::size_t part = name.rfind(kPartSuffix);
  if (part == std::string_view::npos) return false;
  const std::string_view after = name.substr(part + kPartSuffix.size());
  return after.empty() || (after.size() == 7 && after[0] == '.');
}

pw::Status SyncFile(const std::filesystem::path& path) {
  // O_NOFOLLOW makes the open fail if the temporary's name has become a link.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0)
    return pw::MakeError("cannot open the backup to flush it: " +
                         std::string(std::strerror(errno)));
  const int synced = pw::FlushToDisk(fd);
  // Saved at once, since close may overwrite errno before the message is built.
  const int err = errno;
  ::close(fd);
  if (synced != 0)
    return pw::MakeError("cannot flush the backup: " + std::string(std::strerror(err)));
  return pw::Status::Ok();
}

// The new name itself is kept too, as the stores' writes keep theirs.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Best effort: the archive already bears its final name here, so a failure to flush the folder
  // is not reported as a failed backup.
  if (fd < 0) return;
  (void)pw::FlushToDisk(fd);
  ::close(fd);
}

// Gives the finished archive its name without ever replacing a file: a rename that refuses a
// taken name, so two backups in the same second both survive.
pw::Result<std::filesystem::path> PublishUnderFreeName(const std::filesystem::path& temporary,
                                                       const std::filesystem::path& folder,
                                                       const std::string& base) {
  // Attempt 0 tries the plain name, attempt 1 adds "-1", and the last one adds "-999".
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string suffix = attempt == 0 ? "" : "-" + std::to_string(attempt);
    const std::filesystem::path target =
        folder / (base + suffix + std::string(kBackupFileExtension));
    const int error = pw::RenameWithoutReplacing(temporary, target);
    if (error == 0) {
      SyncFolder(folder);
      return target;
    }
    // Only a taken name is worth another try; any other error ends the search and removes the
    // temporary.
    if (error != EEXIST) {
      const std::string reason = std::strerror(error);
      ::unlink(temporary.c_str());
      return pw::MakeError("cannot name the backup: " + reason);
    }
  }
  ::unlink(temporary.c_str());
  return pw::MakeError("no free name for the backup");
}

}  // namespace

pw::Result<WrittenBackup> WriteWorksBackup(pw::Storage& storage,
                                           const std::filesystem::path& folder,
                                           std::string_view stamp, std::string_view app_version,
                                           const BackupProgress& progress) {
  WrittenBackup written;
  written.manifest.app_version = std::string(app_version);
  for (WorkKind kind : kWorkKinds) {
    auto count = ListReadable(storage, kind);
    if (!count) {
      return pw::MakeError("cannot list " + std::string(StoreNameOf(kind)) + ": " +
                           count.error().message);
    }
    written.manifest.count(kind) = *count;
    // The three kinds bring the progress to 0.1, 0.2 and 0.3.
    if (progress) progress(kListingShare * (static_cast<int>(kind) + 1) / 3);
  }

  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return pw::MakeError("cannot make the folder " + folder.string() + ": " + ec.message());
  const std::string base = std::string(kBackupFilePrefix) + std::string(stamp);
  RemoveStaleBackupTemporaries(folder);
  // Built in the target folder itself, so the final rename stays within one directory and need not
  // copy any data.
  const std::filesystem::path temporary = folder / ("." + base + std::string(kPartSuffix));

  int code = 0;
  // ZIP_TRUNCATE ignores the contents of a leftover with the same name; without it the new entries
  // would join the old ones.
  std::unique_ptr<zip_t, ZipCloser> archive(
      zip_open(temporary.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
  // There is no archive to ask for a message yet, so the reason comes from the bare code.
  if (!archive) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    return pw::MakeError("cannot start the backup: " + reason);
  }
  // Kept alive until the archive is closed, which is when libzip reads its sources.
  const std::string manifest = written.manifest.ToJson();
  auto add = [&](const std::string& name, zip_source_t* source) -> pw::Status {
    // Callers create the source within the argument, so a failed creation arrives here as null
    // with its reason stored in the archive.
    if (!source) return pw::MakeError("cannot read " + name + ": " + ZipMessage(archive.get()));
    const zip_int64_t index = zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // The archive owns a source only once it has been added; after a failed add it is still ours
      // to free.
      zip_source_free(source);
      return pw::MakeError("cannot add " + name + ": " + ZipMessage(archive.get()));
    }
    // Plain files for every unpacker, whatever the umask of the machine that opens it.
    zip_file_set_external_attributes(archive.get(), static_cast<zip_uint64_t>(index), 0,
                                     ZIP_OPSYS_UNIX, 0100644u << 16);
    return pw::Status::Ok();
  };
  // The last argument, 0, tells libzip not to free the buffer, which belongs to the string above.
  if (pw::Status s = add(std::string(kBackupManifestName),
                         zip_source_buffer(archive.get(), manifest.data(), manifest.size(), 0));
      !s) {
    return s.error();
  }
  for (WorkKind kind : kWorkKinds) {
    const RecordStore store(storage, StoreNameOf(kind));
    for (int i = 0; i < written.manifest.count(kind); ++i) {
      // Resolving refuses links along the way, so the archive only ever reads the store's files.
      auto path = storage.Resolve(store.PathOf(i));
      if (!path) return path.error();
      // Start 0 and length -1 mean the whole file. It is read in zip_close, so it must still be
      // there then.
      if (pw::Status s =
              add(BackupEntryName(kind, i), zip_source_file(archive.get(), path->c_str(), 0, -1));
          !s) {
        return s.error();
      }
    }
  }
  // Each movie's voices after the records, only those that read as ours: a restore refuses
  // anything else, and a frame whose voice is broken plays silent either way.
  const MovieVoiceStore voices(storage);
  for (int movie = 0; movie < written.manifest.count(WorkKind::Movie); ++movie) {
    if (!storage.DirectoryExists(MovieVoiceStore::FolderOf(movie))) continue;
    for (int frame = 0; frame < kMaxRecordFrames; ++frame) {
      // Reading here is just the test; the archive takes the file's own bytes later.
      if (!voices.Has(movie, frame) || !voices.Read(movie, frame)) continue;
      auto path = storage.Resolve(MovieVoiceStore::PathOf(movie, frame));
      if (!path) return path.error();
      if (pw::Status s = add(MovieVoiceStore::PathOf(movie, frame),
                             zip_source_file(archive.get(), path->c_str(), 0, -1));
          !s) {
        return s.error();
      }
    }
  }
  // The callback keeps a pointer to the caller's function, which outlives the archive; the null
  // says that there is no state to clean up.
  zip_register_progress_callback_with_state(archive.get(), 0.01, ReportZipProgress, nullptr,
                                            const_cast<BackupProgress*>(&progress));
  // A failed close leaves the archive open, so its message can be read and the owner discards it.
  // A successful one frees it, so the owner must let go of the pointer or it would be freed twice.
  if (zip_close(archive.get()) != 0) {
    const std::string reason = ZipMessage(archive.get());
    ::unlink(temporary.c_str());
    return pw::MakeError("cannot write the backup: " + reason);
  }
  (void)archive.release();
  // "Backup saved" must mean saved: the archive's bytes reach the disk before its name appears.
  if (pw::Status s = SyncFile(temporary); !s) {
    ::unlink(temporary.c_str());
    return s.error();
  }
  auto published = PublishUnderFreeName(temporary, folder, base);
  if (!published) return published.error();
  written.path = *published;
  if (progress) progress(1);
  return written;
}

std::vector<std::filesystem::path> ListBackups(const std::filesystem::path& folder, int limit) {
  RemoveStaleBackupTemporaries(folder);
  struct Found {
    BackupFileName name;
    std::filesystem::path path;
  };
  std::vector<Found> found;
  std::error_code ec;
  // The error_code forms do not throw: a missing folder gives an empty list, and an error on the
  // way ends the walk with what was found so far.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    Found f;
    if (!ParseBackupFileName(it->path().filename().string(), f.name)) continue;
    std::error_code kind_error;
    // The entry itself is looked at, not its target, so a link to a real backup is left out.
    if (!std::filesystem::is_regular_file(it->symlink_status(kind_error)) || kind_error) continue;
    f.path = it->path();
    found.push_back(std::move(f));
  }
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return WrittenAfter(a.name, b.name); });
  std::vector<std::filesystem::path> paths;
  for (const Found& f : found) {
    // The limit applies after sorting, so it keeps the newest; zero or less gives an empty list.
    if (static_cast<int>(paths.size()) >= limit) break;
    paths.push_back(f.path);
  }
  return paths;
}

void RemoveStaleBackupTemporaries(const std::filesystem::path& folder) {
  const auto now = std::time(nullptr);
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!IsBackupTemporaryName(name)) continue;
    // Only plain files, looked at without following a link, and only old ones: a backup under
    // way writes its temporary all the time.
    struct stat info {};
    if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    // A file dated in the future has a negative age and stays.
    if (now - info.st_mtime <= kStaleBackupTemporarySeconds) continue;
    ::unlink(it->path().c_str());
  }
}

}  // namespace pennywhim
