/*
 * Refuses a picture by arithmetic on its claimed sizes alone, in tests whose order matters: the
 * first bounds the sides that the second multiplies.
 */
#include "platform/image/PngLimits.h"

#include <string>

namespace pw {
namespace {

// Deflate's best ratio is a little over 1032:1; anything claiming more is not a real image.
constexpr std::uint64_t kMaxInflateRatio = 1040;

}  // namespace

Status CheckPngSize(std::uint64_t width, std::uint64_t height, std::uint64_t filtered_size,
                    std::uint64_t file_bytes, std::int64_t max_pixels) {
  if (width == 0 || height == 0 || width > kPngMaxDimension || height > kPngMaxDimension) {
    return MakeError("PNG: image size out of range (the limit is " +
                     std::to_string(kPngMaxDimension) + " on a side)");
  }
  // Both sides are 1 to 16384 by now, so the product is at most 2^28 and the signed cast keeps its
  // value.
  if (static_cast<std::int64_t>(width * height) > max_pixels) {
    return MakeError("PNG: " + std::to_string(width) + " x " + std::to_string(height) +
                     " is more pixels than allowed here (" + std::to_string(max_pixels) + ")");
  }
  // The 4096 is slack for tiny files: 100 bytes may claim up to 1040 * 100 + 4096 = 108096
  // filtered bytes.
  if (filtered_size > kMaxInflateRatio * file_bytes + 4096) {
    return MakeError("PNG: " + std::to_string(width) + " x " + std::to_string(height) +
                     " cannot be held in " + std::to_string(file_bytes) + " bytes of data");
  }
  return Status::Ok();
}

}  // namespace pw
