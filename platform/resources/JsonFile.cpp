/*
 * Reads a whole file in binary mode and parses it with exceptions off, so an unopenable file and
 * malformed text both become errors naming the file.
 */
#include "platform/resources/JsonFile.h"

#include <fstream>
#include <sstream>

namespace pw {

Result<nlohmann::json> JsonFile::Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return MakeError("missing: " + file.string());
  std::stringstream buffer;
  buffer << in.rdbuf();
  nlohmann::json value = nlohmann::json::parse(buffer.str(), nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return MakeError("malformed JSON: " + file.string());
  return value;
}

}  // namespace pw
