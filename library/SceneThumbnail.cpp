/*
 * Cuts a window out of a picture, scales it to a target size, and separately encodes a picture as
 * Base64 PNG text. The two functions share no state and leave their input as it was. Resampling
 * walks over the target's pixels and looks back into the source for each one, so the target has no
 * gaps whatever the scale.
 */
#include "library/SceneThumbnail.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/image/PngCodec.h"
#include "records/Base64.h"

namespace pennywhim {

pw::Bitmap ResampleAndCrop(const pw::Bitmap& source, int tw, int th) {
  if (source.empty() || tw <= 0 || th <= 0) return {};
  // The sampling counts rows from the bottom, as the screen read-back delivers them.
  const pw::Bitmap src =
      source.format() == pw::PixelFormat::Rgb8 && source.rows() == pw::RowOrder::BottomFirst
          ? source
          : source.Converted(pw::PixelFormat::Rgb8).WithRowOrder(pw::RowOrder::BottomFirst);
  const int iw = src.width(), ih = src.height();
  const float sw = static_cast<float>(iw), sh = static_cast<float>(ih);
  const float a = static_cast<float>(tw) / static_cast<float>(th);
  float factor = 0;
  float x_offset = 0, y_offset = 0;
  // A source wider than the target's shape loses its sides; otherwise rows are cut. A 1080 x 1920
  // source for a 296 x 296 target takes the second branch: factor is 296 / 1080, about 0.274, and
  // y_offset is (1920 - 1080) / 2 + 300 = 720 rows from the bottom.
  if (sw / sh > a) {
    factor = static_cast<float>(th) / sh;
    x_offset = std::trunc((sw - sh * a) * 0.5f);
  } else {
    factor = static_cast<float>(tw) / sw;
    y_offset = std::trunc((sh - sw / a) * 0.5f + static_cast<float>(kThumbnailLift));
  }
  pw::Bitmap out(tw, th, pw::PixelFormat::Rgb8, pw::RowOrder::BottomFirst);
  const std::uint8_t* in = src.data().data();
  std::uint8_t* dst = out.data().data();
  const std::size_t in_stride = static_cast<std::size_t>(src.stride());
  // Rows of the source are stored bottom first, so storage row r is picture row r from below.
  for (int y = 0; y < th; ++y) {
    // Dividing by factor turns a target row into a source row. The lift can push the window past
    // the top: a 1080 x 1440 source starts at row 480 and would reach about 1556, so from 1439 on
    // the top row repeats.
    const float py = std::clamp(y_offset + static_cast<float>(y) / factor, 0.0f, sh - 1);
    // The clamp keeps ceil within the last row, so r1 stays inside the buffer; a whole py gives y0
    // == y1 and fy 0.
    const int y0 = static_cast<int>(std::floor(py)), y1 = static_cast<int>(std::ceil(py));
    const float fy = py - static_cast<float>(y0);
    const std::uint8_t* r0 = in + static_cast<std::size_t>(y0) * in_stride;
    const std::uint8_t* r1 = in + static_cast<std::size_t>(y1) * in_stride;
    std::uint8_t* row = dst + static_cast<std::size_t>(y) * static_cast<std::size_t>(tw) * 3;
    for (int x = 0; x < tw; ++x) {
      const float px = std::clamp(x_offset + static_cast<float>(x) / factor, 0.0f, sw - 1);
      const int x0 = static_cast<int>(std::floor(px)), x1 = static_cast<int>(std::ceil(px));
      const float fx = px - static_cast<float>(x0);
      for (int c = 0; c < 3; ++c) {
        const float c00 = r0[x0 * 3 + c] / 255.0f, c10 = r0[x1 * 3 + c] / 255.0f;
        const float c01 = r1[x0 * 3 + c] / 255.0f, c11 = r1[x1 * 3 + c] / 255.0f;
        const float bottom = c00 + (c10 - c00) * fx;
        const float top = c01 + (c11 - c01) * fx;
        const float v = std::clamp(bottom + (top - bottom) * fy, 0.0f, 1.0f);
        // Half to even, as the default rounding mode does.
        row[x * 3 + c] = static_cast<std::uint8_t>(std::nearbyint(v * 255.0f));
      }
    }
  }
  return out;
}

pw::Result<std::string> EncodeThumbnail(const pw::Bitmap& thumbnail) {
  if (thumbnail.empty()) return pw::MakeError("empty thumbnail");
  const pw::Bitmap rgb = thumbnail.format() == pw::PixelFormat::Rgb8
                             ? thumbnail
                             : thumbnail.Converted(pw::PixelFormat::Rgb8);
  auto png = pw::PngCodec::Encode(rgb);
  if (!png) return png.error();
  return Base64Encode(*png);
}

}  // namespace pennywhim
