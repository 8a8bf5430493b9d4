/*
 * Makes a uniquely named directory under the system's temporary folder and deletes the tree on
 * destruction, ignoring errors; copying is disabled because two owners would both delete it.
 */
#pragma once
// A fresh directory per test, removed afterwards.

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace pw::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pwtest-XXXXXX").string();
    // mkdtemp writes the chosen name into `pattern` itself.
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace pw::testing
