#include "platform/storage/Storage.h"

#include <SDL.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace pw {
namespace {

namespace fs = std::filesystem;

// Temporaries start with this so a listing can skip the leftovers of a write cut short by a crash.
constexpr std::string_view kTempPrefix = ".pwtmp-";
constexpr std::size_t kChunk = 64 * 1024;
constexpr auto kStaleTemporaryAge = std::chrono::minutes(10);

Error ErrnoError(std::string_view what, std::string_view path, int err) {
  return MakeError(std::string(what) + " '" + std::string(path) + "': " + std::strerror(err));
}

// A storage path is relative, '/'-separated, and never steps out of the root. An empty path or
// "." names the root itself (allowed for directories only, checked by the callers).
bool ValidRelative(std::string_view path) {
  if (!path.empty() && path.front() == '/') return false;
  if (path.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

bool NamesFile(std::string_view path) {
  if (path.empty() || path.back() == '/') return false;
  std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return name != "." && !name.empty();
}

void SyncDirectory(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Moves `from` onto `to` only when `to` does not exist, without a window in which another
// writer could slip in between a check and the move.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
#if defined(__linux__) && defined(SYS_renameat2)
  if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 1u /*NOREPLACE*/) ==
      0) {
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // Filesystems without renameat2 flags: a hard link also fails when the target exists.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

Storage::Storage(std::filesystem::path root) : root_(std::move(root)) {
  std::error_code ec;
  fs::create_directories(root_, ec);
}

std::filesystem::path Storage::DefaultRoot() {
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
  if (!ValidRelative(path)) {
    return MakeError("path '" + std::string(path) + "' leaves the data directory");
  }
  if (path.empty()) return root_;
  return root_ / fs::path(std::string(path));
}

Status Storage::CreateDirectory(std::string_view dir) {
  auto full = Resolve(dir);
  if (!full) return full.error();
  std::error_code ec;
  fs::create_directories(*full, ec);
  if (ec || !fs::is_directory(*full, ec)) {
    return MakeError("cannot create directory '" + std::string(dir) + "'" +
                     (ec ? ": " + ec.message() : ""));
  }
  return Status::Ok();
}

bool Storage::DirectoryExists(std::string_view dir) const {
  auto full = Resolve(dir);
  std::error_code ec;
  return full && fs::is_directory(*full, ec);
}

bool Storage::FileExists(std::string_view path) const {
  if (!NamesFile(path)) return false;
  auto full = Resolve(path);
  std::error_code ec;
  return full && fs::is_regular_file(*full, ec);
}

Result<std::vector<std::string>> Storage::ListFiles(std::string_view dir) const {
  auto full = Resolve(dir);
  if (!full) return full.error();
  std::error_code ec;
  fs::directory_iterator it(*full, ec);
  if (ec) return MakeError("cannot list '" + std::string(dir) + "': " + ec.message());
  std::vector<std::string> names;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return MakeError("cannot list '" + std::string(dir) + "': " + ec.message());
    std::error_code type_ec;
    if (!it->is_regular_file(type_ec)) continue;
    std::string name = it->path().filename().string();
    if (name.starts_with(kTempPrefix)) {
      // A write finishes within one call, so an old temporary is the remains of a crash.
      std::error_code time_ec;
      auto age = fs::file_time_type::clock::now() - it->last_write_time(time_ec);
      if (!time_ec && age > kStaleTemporaryAge) fs::remove(it->path(), time_ec);
      continue;
    }
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

Result<std::vector<std::uint8_t>> Storage::ReadFile(std::string_view path) const {
  if (!NamesFile(path)) return MakeError("'" + std::string(path) + "' is not a file name");
  auto full = Resolve(path);
  if (!full) return full.error();
  int fd = ::open(full->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ErrnoError("cannot open", path, errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return MakeError("'" + std::string(path) + "' is not a regular file");
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  std::uint8_t buffer[kChunk];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return ErrnoError("cannot read", path, err);
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  ::close(fd);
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
  return WriteAtomically(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
      /*replace=*/false);
}

Status Storage::WriteAtomically(std::string_view path, std::string_view bytes, bool replace) {
  if (!NamesFile(path)) return MakeError("'" + std::string(path) + "' is not a file name");
  auto full = Resolve(path);
  if (!full) return full.error();
  const fs::path folder = full->parent_path();
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return MakeError("cannot create folder of '" + std::string(path) + "': " + ec.message());

  std::string temp = (folder / (std::string(kTempPrefix) + "XXXXXX")).string();
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return ErrnoError("cannot create a temporary for", path, errno);
  // mkstemp creates 0600; give the file the mode a plain create would have.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);

  auto fail = [&](Error error) -> Status {
    ::close(fd);
    ::unlink(temp.c_str());
    return error;
  };

  std::size_t written = 0;
  do {
    if (write_hook_ && !write_hook_(path, written)) {
      return fail(ErrnoError("cannot write", path, ENOSPC));
    }
    std::size_t chunk = std::min(kChunk, bytes.size() - written);
    while (chunk > 0) {
      ssize_t put = ::write(fd, bytes.data() + written, chunk);
      if (put < 0) {
        if (errno == EINTR) continue;
        return fail(ErrnoError("cannot write", path, errno));
      }
      written += static_cast<std::size_t>(put);
      chunk -= static_cast<std::size_t>(put);
    }
  } while (written < bytes.size());

  if (::fsync(fd) != 0) return fail(ErrnoError("cannot flush", path, errno));
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    return ErrnoError("cannot close", path, err);
  }
  int err = 0;
  if (replace) {
    if (::rename(temp.c_str(), full->c_str()) != 0) err = errno;
  } else {
    err = RenameNoReplace(temp, *full);
  }
  if (err != 0) {
    ::unlink(temp.c_str());
    return ErrnoError(err == EEXIST ? "refusing to overwrite" : "cannot replace", path, err);
  }
  SyncDirectory(folder);
  return Status::Ok();
}

Status Storage::DeleteFile(std::string_view path) {
  if (!NamesFile(path)) return MakeError("'" + std::string(path) + "' is not a file name");
  auto full = Resolve(path);
  if (!full) return full.error();
  struct stat info {};
  if (::lstat(full->c_str(), &info) != 0) return ErrnoError("cannot delete", path, errno);
  if (S_ISDIR(info.st_mode)) return MakeError("'" + std::string(path) + "' is a directory");
  if (::unlink(full->c_str()) != 0) return ErrnoError("cannot delete", path, errno);
  SyncDirectory(full->parent_path());
  return Status::Ok();
}

Status Storage::RenameFile(std::string_view from, std::string_view to) {
  if (!NamesFile(from) || !NamesFile(to)) {
    return MakeError("rename '" + std::string(from) + "' to '" + std::string(to) +
                     "': not file names");
  }
  auto source = Resolve(from);
  if (!source) return source.error();
  auto target = Resolve(to);
  if (!target) return target.error();
  std::error_code ec;
  if (!fs::is_regular_file(*source, ec)) {
    return MakeError("cannot rename '" + std::string(from) + "': no such file");
  }
  fs::create_directories(target->parent_path(), ec);
  if (int err = RenameNoReplace(*source, *target); err != 0) {
    return ErrnoError(err == EEXIST ? "refusing to overwrite" : "cannot rename to", to, err);
  }
  SyncDirectory(target->parent_path());
  if (target->parent_path() != source->parent_path()) SyncDirectory(source->parent_path());
  return Status::Ok();
}

Status Storage::CopyFile(std::string_view from, std::string_view to) {
  auto bytes = ReadFile(from);
  if (!bytes) return bytes.error();
  if (FileExists(to)) return MakeError("refusing to overwrite '" + std::string(to) + "'");
  return WriteAtomically(
      to, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
      /*replace=*/false);
}

}  // namespace pw
