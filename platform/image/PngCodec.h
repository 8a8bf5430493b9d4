#pragma once
// PNG through libspng. Decoding always yields 8-bit RGBA with straight alpha, top row first,
// whatever the file's colour type and depth. Files larger than kMaxDimension on a side are refused
// before any pixel memory is reserved, so a hostile header cannot exhaust memory.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/base/Result.h"
#include "platform/image/Bitmap.h"

namespace pw {

class PngCodec {
 public:
  static constexpr int kMaxDimension = 16384;

  static Result<Bitmap> Decode(std::span<const std::uint8_t> bytes);
  static Result<Bitmap> DecodeFile(const std::filesystem::path& file);

  // How hard the encoder works: zlib level 0..9 (-1: libspng's default) and the row filters it
  // may try (a mask of SPNG_FILTER_CHOICE_*; -1: libspng's default, all of them).
  struct EncodeOptions {
    int compression_level = -1;
    int filter_choice = -1;
  };

  // Encodes RGBA as colour type 6 and RGB as type 2; bottom-first bitmaps are written upright.
  static Result<std::vector<std::uint8_t>> Encode(const Bitmap& bitmap);
  static Result<std::vector<std::uint8_t>> Encode(const Bitmap& bitmap,
                                                  const EncodeOptions& options);
  static Status EncodeFile(const Bitmap& bitmap, const std::filesystem::path& file);
};

}  // namespace pw
