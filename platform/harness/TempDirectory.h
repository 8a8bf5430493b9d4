#pragma once
// A fresh directory under the system's temporary folder, removed with everything in it when the
// object goes.

#include <filesystem>

#include "platform/base/Result.h"

namespace pw {

// A new, empty folder "<prefix>-XXXXXX" under the system's temporary folder, left in place.
Result<std::filesystem::path> MakeTemporaryFolder(const std::string& prefix);

class TempDirectory {
 public:
  static Result<TempDirectory> Create(const std::string& prefix);
  TempDirectory(TempDirectory&& other) noexcept : path_(std::move(other.path_)) {
    other.path_.clear();
  }
  TempDirectory& operator=(TempDirectory&&) = delete;
  TempDirectory(const TempDirectory&) = delete;
  ~TempDirectory();
  const std::filesystem::path& path() const { return path_; }

 private:
  explicit TempDirectory(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

}  // namespace pw
