#pragma once
// PNG through libspng, but for the kinds every picture we write is (8-bit RGB, RGBA or palette, not
// interlaced), which our own PngRows reads about twice as fast. Decoding always yields 8-bit
// RGBA with straight alpha, top row first, whatever the file's colour type and depth. Before any
// pixel memory is reserved the header is checked against the caller's pixel limit, kMaxDimension
// on a side, and the compressed size (deflate shrinks at most about 1032:1, so a small file
// cannot hold a huge image): a hostile header cannot make us allocate. User files are decoded
// with a limit that suits them.

#include <cstdint>
#include <filesystem>
#include <span>
#include <utility>
#include <vector>

#include "platform/base/Result.h"
#include "platform/image/Bitmap.h"
#include "platform/image/PngLimits.h"

namespace pw {

class PngCodec {
 public:
  static constexpr int kMaxDimension = kPngMaxDimension;
  static constexpr std::int64_t kMaxPixels = kPngMaxPixels;

  static Result<Bitmap> Decode(std::span<const std::uint8_t> bytes,
                               std::int64_t max_pixels = kMaxPixels);
  static Result<Bitmap> DecodeFile(const std::filesystem::path& file,
                                   std::int64_t max_pixels = kMaxPixels);

  // A part of the picture, top-left origin.
  struct Part {
    int x = 0, y = 0, w = 0, h = 0;
  };
  // The parts only, each as its own RGBA bitmap (the same pixels a crop of the whole picture
  // holds): the rows are decoded one at a time and the parts copied out of each, so the whole
  // picture is never held, and decoding stops after the last row a part needs. A part must lie
  // inside the picture.
  static Result<std::vector<Bitmap>> DecodeParts(std::span<const std::uint8_t> bytes,
                                                 std::span<const Part> parts);
  static Result<std::vector<Bitmap>> DecodeFileParts(const std::filesystem::path& file,
                                                     std::span<const Part> parts);
  // The same into bitmaps the caller made (out[i] of parts[i]'s size, RGBA): memory a worker
  // thread fills then belongs to the thread that made it, and goes back there when freed.
  static Status DecodeFilePartsInto(const std::filesystem::path& file, std::span<const Part> parts,
                                    std::span<Bitmap> out);
  // Width and height from the header alone.
  static Result<std::pair<int, int>> FileSize(const std::filesystem::path& file);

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
