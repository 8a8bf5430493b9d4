#pragma once
// A whole file's bytes in one read, for what is decoded from memory (sounds, movies, pictures
// libspng reads): a character iterator over a big file costs more than decoding it.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/base/Result.h"

namespace pw {

Result<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& file);

}  // namespace pw
