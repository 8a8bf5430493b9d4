#pragma once
// A small valid PNG made without an image library, so sample records carry real pictures.

#include <cstdint>
#include <vector>

namespace pennywhim::tool {

// RGBA `width` x `height` gradient, stored (uncompressed) deflate blocks.
std::vector<std::uint8_t> MakeSamplePng(int width, int height, bool alpha);

}  // namespace pennywhim::tool
