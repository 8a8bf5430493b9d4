/*
 * Gathers written bytes in memory, passes them to a temporary file in large pieces and finally
 * renames that file into place. Open comes first, then Write as often as needed, then Commit. A
 * negative descriptor marks the writer as closed: a failed disk write discards the temporary, so
 * later Write and Commit calls report that the file is not open.
 */
#include "platform/gif/GifFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace pw {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;

Error SystemError(const std::string& what, const std::filesystem::path& path, int code) {
  return MakeError(what + " " + path.string() + ": " + std::strerror(code));
}

}  // namespace

GifFileWriter::~GifFileWriter() { Abort(); }

Status GifFileWriter::Open(const std::filesystem::path& target) {
  Abort();
  target_ = target;
  std::filesystem::path folder = target.parent_path();
  // A bare name such as "out.gif" has an empty parent. The temporary must share the target's
  // folder, since rename cannot cross file systems.
  if (folder.empty()) folder = ".";
  std::random_device random;
  for (int attempt = 0; attempt < 8; ++attempt) {
    temporary_ =
        folder / ("." + target.filename().string() + "." + std::to_string(random()) + ".tmp");
    // O_EXCL refuses a name already in use, so no existing file is overwritten; only that
    // collision gets another random name.
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ >= 0) break;
    if (errno != EEXIST) {
      const int code = errno;
      temporary_.clear();
      return SystemError("cannot create a file in", folder, code);
    }
  }
  if (fd_ < 0) return MakeError("cannot create a temporary file in " + folder.string());
  written_ = 0;
  buffer_.clear();
  buffer_.reserve(kBufferSize);
  return Status::Ok();
}

Status GifFileWriter::Write(const void* bytes, std::size_t size) {
  if (fd_ < 0) return MakeError("file is not open");
  buffer_.append(static_cast<const char*>(bytes), size);
  // The whole buffer goes out, not just a full block: 1,000,000 bytes held plus 100,000 more
  // flushes 1,100,000.
  if (buffer_.size() >= kBufferSize) return Flush();
  return Status::Ok();
}

Status GifFileWriter::Flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    std::size_t chunk = buffer_.size() - done;
    if (written_ >= space_limit_) {
      Abort();
      return SystemError("cannot write", target_, ENOSPC);
    }
    // With a limit of 100 and 150 bytes waiting, 100 are written and the next pass fails with
    // ENOSPC.
    chunk = std::min(chunk, space_limit_ - written_);
    const ssize_t n = ::write(fd_, buffer_.data() + done, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved before Abort, whose close and unlink may change errno.
      const int code = errno;
      Abort();
      return SystemError("cannot write", target_, code);
    }
    done += static_cast<std::size_t>(n);
    written_ += static_cast<std::size_t>(n);
  }
  buffer_.clear();
  return Status::Ok();
}

Status GifFileWriter::Commit() {
  if (fd_ < 0) return MakeError("file is not open");
  if (Status flushed = Flush(); !flushed) return flushed;
  // The data must reach the disk before the rename, or a crash could leave the target's name on
  // incomplete contents.
  if (::fsync(fd_) != 0) {
    const int code = errno;
    Abort();
    return SystemError("cannot write", target_, code);
  }
  ::close(fd_);
  // Cleared before the rename so that Abort, if it fails, only unlinks and does not close the
  // descriptor twice.
  fd_ = -1;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int code = errno;
    Abort();
    return SystemError("cannot save", target_, code);
  }
  temporary_.clear();
  // Make the rename itself durable.
  std::filesystem::path folder = target_.parent_path();
  if (folder.empty()) folder = ".";
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return Status::Ok();
}

void GifFileWriter::Abort() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
  buffer_.clear();
}

}  // namespace pw
