/*
 * Reads, writes, lists, moves and deletes files below one root folder, which callers name by
 * relative paths. Most methods let Walk split the path and open its folders one by one from the
 * root, then act on the last component through the open folder rather than through a path string.
 * Resolve and DeleteTree build a full path instead, after looking for links along it. New content
 * goes to a temporary in the target's own folder, is flushed and closed, and only then takes the
 * final name. Writes, deletions and moves end with a flush of the folder they touched and a call
 * of MakeDurable.
 */
#include "platform/storage/Storage.h"

#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

#include "platform/storage/Durable.h"

namespace pw {
namespace {

namespace fs = std::filesystem;

// Temporaries are the prefix and six letters or digits, so a listing can skip (and, once old,
// remove) the leftovers of a write cut short by a crash, and nothing else.
constexpr std::string_view kTempPrefix = ".pwtmp-";
constexpr std::size_t kTempSuffixLength = 6;
constexpr std::size_t kChunk = 64 * 1024;
constexpr std::time_t kStaleTemporarySeconds = 10 * 60;

Error ErrnoError(std::string_view what, std::string_view path, int err) {
  return MakeError(std::string(what) + " '" + std::string(path) + "': " + std::strerror(err), err);
}

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  // Swaps, so the descriptor held before is closed when the moved-from object dies: at `dir =
  // Fd(next)` that is the end of the statement.
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports the result (a write's last error may only show here).
  int Close() {
    int result = ::close(fd_);
    // Cleared even when close fails, or the destructor would close the number again, which may
    // belong to another file by then.
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// The length must match exactly: ".pwtmp-a1B2c3" is a temporary, ".pwtmp-notes" with five letters
// is an ordinary file.
bool IsTemporaryName(std::string_view name) {
  if (!name.starts_with(kTempPrefix) || name.size() != kTempPrefix.size() + kTempSuffixLength) {
    return false;
  }
  return std::all_of(name.begin() + kTempPrefix.size(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

std::string NewTemporaryName() {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  // sizeof counts the closing zero byte: 62 letters and digits make 63, so the last index is 63 -
  // 2 = 61.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string name(kTempPrefix);
  for (std::size_t i = 0; i < kTempSuffixLength; ++i) name.push_back(kLetters[pick(random)]);
  return name;
}

// The components of a storage path: relative, '/'-separated, never "..". Empty components and
// "." are dropped, so "" and "." name the root itself.
Result<std::vector<std::string>> Components(std::string_view path) {
  auto refuse = [&] {
    return MakeError("path '" + std::string(path) + "' leaves the data directory");
  };
  if (!path.empty() && path.front() == '/') return refuse();
  // The system calls take C strings and would stop at a zero byte, acting on a shorter name than
  // the one checked.
  if (path.find('\0') != std::string_view::npos) return refuse();
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    // Refused wherever it stands, even in "a/../b", which would stay inside the root.
    if (part == "..") return refuse();
    if (!part.empty() && part != ".") parts.emplace_back(part);
    start = end + 1;
  }
  return parts;
}

// Components turns "a/" and "a/." into just a; this looks at the raw path so that such folder
// spellings are not taken for a file name.
bool NamesFile(std::string_view path) {
  if (path.empty() || path.back() == '/') return false;
  std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return name != "." && !name.empty();
}

Storage::EntryKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return Storage::EntryKind::File;
  if (S_ISDIR(mode)) return Storage::EntryKind::Folder;
  if (S_ISLNK(mode)) return Storage::EntryKind::Link;
  return Storage::EntryKind::Other;
}

// Moves `from` onto `to` only when `to` does not exist, without a window in which another
// writer could slip in between a check and the move.
int RenameNoReplace(int from_dir, const char* from, int to_dir, const char* to) {
#if defined(__linux__) && defined(SYS_renameat2)
  // Success is 0 and failure the errno value itself; callers look for EEXIST to tell a taken name
  // from other failures.
  if (::syscall(SYS_renameat2, from_dir, from, to_dir, to, 1u /*NOREPLACE*/) == 0) return 0;
  // These two can mean that the kernel or file system does not know the call or the flag; any
  // other error, EEXIST included, is final.
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
#if defined(__EMSCRIPTEN__)
  // The web's memory file system has neither renameat2 nor hard links: a look, then the rename.
  // Unlike the desktop's, two threads of the app claiming one name at once could both pass.
  struct stat existing {};
  if (::fstatat(to_dir, to, &existing, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  if (::renameat(from_dir, from, to_dir, to) != 0) return errno;
  return 0;
#endif
  // Filesystems without renameat2 flags: a hard link also fails when the target exists.
  if (::linkat(from_dir, from, to_dir, to, 0) != 0) return errno;
  ::unlinkat(from_dir, from, 0);
  return 0;
}

// A folder of the data directory opened one component at a time, never through a link.
class Walk {
 public:
  // Keeps a reference to the root and a view of the path, so both must outlive the Walk; the
  // folders it returns own their descriptors.
  Walk(const fs::path& root, std::string_view path) : root_(root), path_(path) {}

  // The folder named by the whole path.
  Result<Fd> Folder(bool create) {
    auto parts = Components(path_);
    if (!parts) return parts.error();
    return Descend(*parts, parts->size(), create);
  }

  // The folder holding the path's last component, and that component.
  struct Parent {
    Fd dir;
    std::string leaf;
  };
  // For "a/b/c.txt" the folder is a/b, held open, and the leaf "c.txt". The leaf itself is not
  // looked at, so it may be missing or of any kind.
  Result<Parent> ParentOf(bool create) {
    auto parts = Components(path_);
    if (!parts) return parts.error();
    if (parts->empty() || !NamesFile(path_)) {
      return MakeError("'" + std::string(path_) + "' is not a file name");
    }
    auto dir = Descend(*parts, parts->size() - 1, create);
    if (!dir) return dir.error();
    return Parent{std::move(*dir), parts->back()};
  }

 private:
  Result<Fd> Descend(const std::vector<std::string>& parts, std::size_t count, bool create) {
    // The root is opened without O_NOFOLLOW, so it may itself be a link; the rule against links
    // starts below it.
    Fd dir(::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) return ErrnoError("cannot open the data directory for", path_, errno);
    for (std::size_t i = 0; i < count; ++i) {
      const char* name = parts[i].c_str();
      constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
      int next = ::openat(dir.get(), name, kFlags);
      if (next < 0 && errno == ENOENT && create) {
        // EEXIST means someone else created the name since the openat; the second openat then
        // finds out whether it is a folder.
        if (::mkdirat(dir.get(), name, 0777) != 0 && errno != EEXIST) {
          return ErrnoError("cannot create folder", parts[i], errno);
        }
        next = ::openat(dir.get(), name, kFlags);
      }
      if (next < 0) {
        if (errno == ELOOP || errno == ENOTDIR) {
          return MakeError(
              "'" + std::string(path_) + "': '" + parts[i] + "' is a link or a file, not a folder",
              ENOTDIR);
        }
        return ErrnoError("cannot open", path_, errno);
      }
      dir = Fd(next);
    }
    return dir;
  }

  const fs::path& root_;
  std::string_view path_;
};

bool StatAt(int dir, const std::string& name, struct stat& info) {
  return ::fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace

Storage::Storage(std::filesystem::path root) : root_(std::move(root)) {
  std::error_code ec;
  // A failure is not reported here; it shows in the first call that opens the root, such as
  // DirectoryExists("").
  fs::create_directories(root_, ec);
}

std::filesystem::path Storage::DefaultRoot() {
  // An empty variable counts as unset; the working directory is the last resort, when SDL gives no
  // path.
  if (const char* dir = std::getenv("PENNYWHIM_DATA_DIR"); dir != nullptr && *dir != '\0') {
    return fs::path(dir);
  }
  if (char* pref = SDL_GetPrefPath("Pennywhim", "Pennywhim"); pref != nullptr) {
    fs::path path(pref);
    SDL_free(pref);
    return path;
  }
  std::error_code ec;
  return fs::current_path(ec) / "PennywhimData";
}

Result<std::filesystem::path> Storage::Resolve(std::string_view path) const {
  auto parts = Components(path);
  if (!parts) return parts.error();
  if (parts->empty()) return root_;
  // Refuse a path that a link would redirect; folders that do not exist yet are fine.
  Fd dir(::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  fs::path full = root_;
  for (std::size_t i = 0; i < parts->size(); ++i) {
    full /= (*parts)[i];
    // With no open folder the remaining names are appended unchecked, as happens below one that
    // does not exist yet.
    if (dir.get() < 0) continue;
    struct stat info {};
    if (!StatAt(dir.get(), (*parts)[i], info)) {
      dir = Fd();
      continue;
    }
    if (S_ISLNK(info.st_mode)) {
      return MakeError("'" + std::string(path) + "' goes through a link");
    }
    // Stays open only for a folder with more components to come; after the last one there is
    // nothing left to look up.
    dir = i + 1 < parts->size() && S_ISDIR(info.st_mode)
              ? Fd(::openat(dir.get(), (*parts)[i].c_str(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))
              : Fd();
  }
  return full;
}

Status Storage::CreateDirectory(std::string_view dir) {
  auto folder = Walk(root_, dir).Folder(/*create=*/true);
  if (!folder)
    return MakeError(
        "cannot create directory '" + std::string(dir) + "': " + folder.error().message,
        folder.error().code);
  return Status::Ok();
}

bool Storage::DirectoryExists(std::string_view dir) const {
  return Walk(root_, dir).Folder(/*create=*/false).ok();
}

bool Storage::FileExists(std::string_view path) const {
  auto parent = Walk(root_, path).ParentOf(/*create=*/false);
  struct stat info {};
  return parent && StatAt(parent->dir.get(), parent->leaf, info) && S_ISREG(info.st_mode);
}

// Unlike FileExists this counts folders, links (dangling ones too) and anything else. False also
// when the path is invalid or its parent cannot be opened.
bool Storage::NameTaken(std::string_view path) const {
  auto parent = Walk(root_, path).ParentOf(/*create=*/false);
  struct stat info {};
  return parent && StatAt(parent->dir.get(), parent->leaf, info);
}

Result<std::vector<Storage::Entry>> Storage::ListEntries(std::string_view dir,
                                                         bool remove_stale_temporaries) const {
  auto folder = Walk(root_, dir).Folder(/*create=*/false);
  if (!folder)
    return MakeError("cannot list '" + std::string(dir) + "': " + folder.error().message,
                     folder.error().code);
  // closedir closes the descriptor its stream was made from, so the stream gets a duplicate and
  // `folder` stays usable for StatAt.
  int listing_fd = ::fcntl(folder->get(), F_DUPFD_CLOEXEC, 0);
  DIR* stream = listing_fd >= 0 ? ::fdopendir(listing_fd) : nullptr;
  if (stream == nullptr) {
    int err = errno;
    if (listing_fd >= 0) ::close(listing_fd);
    return ErrnoError("cannot list", dir, err);
  }
  std::vector<Entry> entries;
  const std::time_t now = std::time(nullptr);
  errno = 0;
  while (dirent* item = ::readdir(stream)) {
    std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    if (!StatAt(folder->get(), name, info)) continue;  // gone since the folder was read
    const EntryKind kind = KindOf(info.st_mode);
    // Only regular files are hidden; a folder with such a name is listed. The age test is strict:
    // at 600 seconds a temporary stays, at 601 it may go.
    if (IsTemporaryName(name) && kind == EntryKind::File) {
      // A write finishes within one call, so an old temporary is the remains of a crash.
      if (remove_stale_temporaries && now - info.st_mtime > kStaleTemporarySeconds)
        ::unlinkat(folder->get(), name.c_str(), 0);
      continue;
    }
    entries.push_back({std::move(name), kind});
    errno = 0;
  }
  int err = errno;
  ::closedir(stream);
  if (err != 0) return ErrnoError("cannot list", dir, err);
  // readdir promises no order. This one compares bytes, so "B" comes before "a".
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return entries;
}

Result<std::vector<std::string>> Storage::ListFiles(std::string_view dir) const {
  auto entries = ListEntries(dir);
  if (!entries) return entries.error();
  std::vector<std::string> names;
  for (Entry& entry : *entries) {
    if (entry.kind == EntryKind::File) names.push_back(std::move(entry.name));
  }
  return names;
}

Result<std::uint64_t> Storage::FileSize(std::string_view path) const {
  auto parent = Walk(root_, path).ParentOf(/*create=*/false);
  if (!parent) return parent.error();
  struct stat info {};
  if (!StatAt(parent->dir.get(), parent->leaf, info)) return ErrnoError("cannot read", path, errno);
  if (!S_ISREG(info.st_mode)) return MakeError("'" + std::string(path) + "' is not a regular file");
  return static_cast<std::uint64_t>(info.st_size);
}

Result<std::vector<std::uint8_t>> Storage::ReadFile(std::string_view path,
                                                    std::size_t max_bytes) const {
  auto parent = Walk(root_, path).ParentOf(/*create=*/false);
  if (!parent) return parent.error();
  // No-follow: a link at the name is refused; non-blocking: a pipe planted there cannot hang us.
  Fd fd(::openat(parent->dir.get(), parent->leaf.c_str(),
                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ELOOP) return MakeError("'" + std::string(path) + "' is a link");
    return ErrnoError("cannot open", path, errno);
  }
  struct stat info {};
  // Asks the open descriptor rather than the name, so the answer is about the very file that is
  // read below.
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return MakeError("'" + std::string(path) + "' is not a regular file");
  }
  if (static_cast<std::uint64_t>(info.st_size) > max_bytes) {
    return MakeError("'" + std::string(path) + "' is too large (" + std::to_string(info.st_size) +
                     " bytes, at most " + std::to_string(max_bytes) + ")");
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  std::uint8_t buffer[kChunk];
  for (;;) {
    ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return ErrnoError("cannot read", path, errno);
    }
    if (got == 0) break;
    // The file may grow while it is read.
    if (static_cast<std::size_t>(got) > max_bytes - bytes.size()) {
      // bytes.size() never exceeds max_bytes, so the subtraction cannot wrap: with a limit of 100
      // and 90 bytes read, a read of 20 is over the 10 left.
      return MakeError("'" + std::string(path) + "' is too large");
    }
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  return bytes;
}

Status Storage::WriteFile(std::string_view path, const std::vector<std::uint8_t>& bytes) {
  return WriteAtomically(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
      /*replace=*/true);
}

Status Storage::WriteFile(std::string_view path, std::string_view bytes) {
  return WriteAtomically(path, bytes, /*replace=*/true);
}

Status Storage::WriteNewFile(std::string_view path, const std::vector<std::uint8_t>& bytes) {
  // replace=false leaves an existing entry of any kind untouched and fails with EEXIST as the
  // code.
  return WriteAtomically(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
      /*replace=*/false);
}

// All or nothing for a reader of the name: until the rename it finds the old content or nothing,
// afterwards the complete new content. Missing parent folders are created first.
Status Storage::WriteAtomically(std::string_view path, std::string_view bytes, bool replace) {
  auto parent = Walk(root_, path).ParentOf(/*create=*/true);
  if (!parent) return parent.error();
  const int dir = parent->dir.get();
  const char* leaf = parent->leaf.c_str();
  if (replace) {
    // Renaming over a folder fails anyway; say why plainly. A link at the name is replaced
    // itself, never written through.
    struct stat info {};
    if (StatAt(dir, parent->leaf, info) && S_ISDIR(info.st_mode)) {
      return MakeError("cannot replace '" + std::string(path) + "': it is a folder");
    }
  }

  // Mode 0666 at creation: the process umask applies as for any plain create.
  std::string temp;
  Fd fd;
  // Only EEXIST, a name already in use, is worth another try; after other errors, or the hundredth
  // collision, errno is reported below.
  for (int attempt = 0; attempt < 100 && fd.get() < 0; ++attempt) {
    // In the target's own folder, since a rename cannot cross file systems.
    temp = NewTemporaryName();
    fd =
        Fd(::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd.get() < 0 && errno != EEXIST) break;
  }
  if (fd.get() < 0) return ErrnoError("cannot create a temporary for", path, errno);

  // For failures before the rename: closes the descriptor and removes the temporary. The error is
  // built before this runs, so the calls here cannot spoil its errno.
  auto fail = [&](Error error) -> Status {
    fd = Fd();
    ::unlinkat(dir, temp.c_str(), 0);
    return error;
  };

  std::size_t written = 0;
  // Runs once even for empty content, so the hook is asked for an empty file too. For 150000 bytes
  // it is asked at 0, 65536 and 131072, and the last chunk is 18928.
  do {
    if (write_hook_ && !write_hook_(path, written)) {
      return fail(ErrnoError("cannot write", path, write_hook_error_));
    }
    std::size_t chunk = std::min(kChunk, bytes.size() - written);
    while (chunk > 0) {
      ssize_t put = ::write(fd.get(), bytes.data() + written, chunk);
      if (put < 0) {
        if (errno == EINTR) continue;
        return fail(ErrnoError("cannot write", path, errno));
      }
      written += static_cast<std::size_t>(put);
      chunk -= static_cast<std::size_t>(put);
    }
  } while (written < bytes.size());

  // Content must reach the disk before the rename does, or a crash could leave the final name on
  // an incomplete file.
  if (FlushToDisk(fd.get()) != 0) return fail(ErrnoError("cannot flush", path, errno));
  if (fd.Close() != 0) return fail(ErrnoError("cannot close", path, errno));
  int err = 0;
  if (replace) {
    if (::renameat(dir, temp.c_str(), dir, leaf) != 0) err = errno;
  } else {
    err = RenameNoReplace(dir, temp.c_str(), dir, leaf);
  }
  if (err != 0) {
    ::unlinkat(dir, temp.c_str(), 0);
    return ErrnoError(err == EEXIST ? "refusing to overwrite" : "cannot replace", path, err);
  }
  // The rename is a change to the folder, so the file's own flush does not cover it.
  FlushToDisk(dir);
  return MakeDurable();
}

Status Storage::DeleteFile(std::string_view path) {
  auto parent = Walk(root_, path).ParentOf(/*create=*/false);
  if (!parent) return parent.error();
  struct stat info {};
  // A missing file is an error here, while DeleteTree counts it as done.
  if (!StatAt(parent->dir.get(), parent->leaf, info)) {
    return ErrnoError("cannot delete", path, errno);
  }
  if (!S_ISREG(info.st_mode)) {
    return MakeError("'" + std::string(path) + "' is not a regular file");
  }
  if (::unlinkat(parent->dir.get(), parent->leaf.c_str(), 0) != 0) {
    return ErrnoError("cannot delete", path, errno);
  }
  FlushToDisk(parent->dir.get());
  return MakeDurable();
}

Status Storage::DeleteEmptyDirectory(std::string_view dir) {
  auto parent = Walk(root_, dir).ParentOf(/*create=*/false);
  if (!parent) return parent.error();
  struct stat info {};
  if (!StatAt(parent->dir.get(), parent->leaf, info) || !S_ISDIR(info.st_mode)) {
    return MakeError("'" + std::string(dir) + "' is not a folder");
  }
  // AT_REMOVEDIR makes this an rmdir, which fails on a folder that still has entries; the root
  // cannot be named here because ParentOf refuses it.
  if (::unlinkat(parent->dir.get(), parent->leaf.c_str(), AT_REMOVEDIR) != 0) {
    return ErrnoError("cannot remove", dir, errno);
  }
  FlushToDisk(parent->dir.get());
  return MakeDurable();
}

Status Storage::DeleteTree(std::string_view path) {
  auto resolved = Resolve(path);
  if (!resolved) return MakeError("cannot remove: " + resolved.error().message);
  // Nothing there means nothing to do. It is also what spares the root: "" is no file name to
  // NameTaken, so the call ends here.
  if (!NameTaken(path)) return Status::Ok();
  std::error_code ec;
  fs::remove_all(*resolved, ec);
  if (ec)
    return MakeError("cannot remove '" + std::string(path) + "': " + ec.message(), ec.value());
  // Resolve gave only a path, so the parent is opened anew for the flush.
  if (auto parent = Walk(root_, path).ParentOf(/*create=*/false)) FlushToDisk(parent->dir.get());
  return MakeDurable();
}

Status Storage::RenameFile(std::string_view from, std::string_view to) {
  auto source = Walk(root_, from).ParentOf(/*create=*/false);
  if (!source) return MakeError("cannot rename: " + source.error().message);
  struct stat info {};
  // Restricts this to regular files; MoveEntry takes folders and links as well.
  if (!StatAt(source->dir.get(), source->leaf, info) || !S_ISREG(info.st_mode)) {
    return MakeError("cannot rename '" + std::string(from) + "': no such file");
  }
  return MoveEntry(from, to);
}

Status Storage::MoveEntry(std::string_view from, std::string_view to) {
  auto source = Walk(root_, from).ParentOf(/*create=*/false);
  if (!source) return MakeError("cannot move: " + source.error().message);
  // Missing target folders are created and remain even if the move then fails.
  auto target = Walk(root_, to).ParentOf(/*create=*/true);
  if (!target) return MakeError("cannot move: " + target.error().message);
  if (int err = RenameNoReplace(source->dir.get(), source->leaf.c_str(), target->dir.get(),
                                target->leaf.c_str());
      err != 0) {
    return ErrnoError(err == EEXIST ? "refusing to overwrite" : "cannot move to", to, err);
  }
  FlushToDisk(target->dir.get());
  FlushToDisk(source->dir.get());
  return MakeDurable();
}

Status Storage::CopyFile(std::string_view from, std::string_view to, std::size_t max_bytes) {
  auto bytes = ReadFile(from, max_bytes);
  if (!bytes) return bytes.error();
  // Spares writing a temporary for nothing; the deciding check is replace=false below, which also
  // covers a name taken in between.
  if (NameTaken(to)) return MakeError("refusing to overwrite '" + std::string(to) + "'");
  return WriteAtomically(
      to, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
      /*replace=*/false);
}

int RenameWithoutReplacing(const fs::path& from, const fs::path& to) {
  // AT_FDCWD resolves relative paths from the working directory, outside any Storage; the result
  // is 0 or an errno value, and nothing is flushed.
  return RenameNoReplace(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str());
}

}  // namespace pw
