#pragma once
// What a PNG header may claim before any pixel memory is reserved for it, checked by both
// readers (libspng's path and our own rows): at most kPngMaxDimension on a side, the caller's
// pixel limit, and no more image data than the file can hold once inflated (deflate shrinks at
// most a little over 1032:1, so a small file cannot hold a huge image).

#include <cstddef>
#include <cstdint>

#include "platform/base/Result.h"

namespace pw {

inline constexpr int kPngMaxDimension = 16384;
inline constexpr std::int64_t kPngMaxPixels = std::int64_t{kPngMaxDimension} * kPngMaxDimension;

// `filtered_size`: the bytes the inflated image data takes (with the rows' filter bytes);
// `file_bytes`: the size of the whole file.
Status CheckPngSize(std::uint64_t width, std::uint64_t height, std::uint64_t filtered_size,
                    std::uint64_t file_bytes, std::int64_t max_pixels);

}  // namespace pw
