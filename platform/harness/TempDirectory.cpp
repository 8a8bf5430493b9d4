/*
 * Makes a uniquely named folder and ties its life to an object whose destructor deletes the whole
 * tree; a moved-from object holds an empty path and so deletes nothing.
 */
#include "platform/harness/TempDirectory.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace pw {

Result<std::filesystem::path> MakeTemporaryFolder(const std::string& prefix) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / (prefix + "-XXXXXX")).string();
  // mkdtemp writes the final name over the X's in place, so it needs a writable, null-terminated
  // copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) return MakeError("cannot create a temporary directory");
  return std::filesystem::path(buffer.data());
}

Result<TempDirectory> TempDirectory::Create(const std::string& prefix) {
  auto folder = MakeTemporaryFolder(prefix);
  if (!folder) return folder.error();
  return TempDirectory(std::move(*folder));
}

TempDirectory::~TempDirectory() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace pw
