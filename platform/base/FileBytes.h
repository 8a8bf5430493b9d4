#pragma once
// A whole file's bytes in one read: pictures, sounds and movies are read whole before they are
// decoded, and reading them through a character iterator costs more than decoding them.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/base/Result.h"

namespace pw {

Result<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& file);

}  // namespace pw
