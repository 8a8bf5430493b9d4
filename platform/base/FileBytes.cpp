/*
 * Opens the file positioned at its end, so the first position read is the size, then rewinds and
 * fills one buffer of exactly that size; each failure comes back as an error naming the path.
 */
#include "platform/base/FileBytes.h"

#include <fstream>
#include <string>

namespace pw {

Result<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return MakeError("cannot open '" + file.string() + "'");
  const std::streamoff size = in.tellg();
  if (size < 0) return MakeError("cannot read '" + file.string() + "'");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    return MakeError("cannot read '" + file.string() + "'");
  }
  return bytes;
}

}  // namespace pw
