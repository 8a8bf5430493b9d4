#pragma once
// Writes one file so that it either appears whole or not at all: the bytes go to a temporary
// file beside the target, which is flushed to disk and renamed over the target on Commit. A
// writer destroyed without a successful Commit removes its temporary, so a full disk or a
// cancelled job leaves nothing behind.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/base/Result.h"

namespace pw {

class GifFileWriter {
 public:
  GifFileWriter() = default;
  ~GifFileWriter();
  GifFileWriter(const GifFileWriter&) = delete;
  GifFileWriter& operator=(const GifFileWriter&) = delete;

  Status Open(const std::filesystem::path& target);
  Status Write(const void* bytes, std::size_t size);
  Status Commit();
  // Drops the temporary; the target is left as it was.
  void Abort();

  // Test hook: writes fail with "No space left on device" once this many bytes are written.
  void SetSpaceLimitForTesting(std::size_t bytes) { space_limit_ = bytes; }

 private:
  Status Flush();

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int fd_ = -1;
  std::string buffer_;
  std::size_t written_ = 0;
  std::size_t space_limit_ = static_cast<std::size_t>(-1);
};

}  // namespace pw
