#include "library/SceneThumbnail.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/image/PngCodec.h"
#include "records/Base64.h"

namespace pennywhim {

PictureBox ThumbnailSquare(int picture_width, int picture_height, const PictureBox& stage,
                           const std::optional<PictureBox>& things) {
  if (picture_width <= 0 || picture_height <= 0) return {};
  const float width = static_cast<float>(picture_width);
  const float height = static_cast<float>(picture_height);
  // The stage as far as the picture holds it, in whole pixels (a stage off the picture counts as
  // the whole picture). An edge inside the picture loses one pixel more: a letterboxed canvas
  // seldom begins on a whole pixel, and its half-covered edge column is still the bar's.
  float x0 = stage.x > 0 ? std::ceil(stage.x) + 1 : 0;
  float y0 = stage.y > 0 ? std::ceil(stage.y) + 1 : 0;
  float x1 = stage.right() < width ? std::floor(stage.right()) - 1 : width;
  float y1 = stage.top() < height ? std::floor(stage.top()) - 1 : height;
  if (x1 - x0 < 1 || y1 - y0 < 1) x0 = 0, y0 = 0, x1 = width, y1 = height;
  const float side = std::min(x1 - x0, y1 - y0);
  const float cx = things ? things->x + things->w * 0.5f : (x0 + x1) * 0.5f;
  const float cy = things ? things->y + things->h * 0.5f : (y0 + y1) * 0.5f;
  const float x = std::clamp(std::round(cx - side * 0.5f), x0, x1 - side);
  const float y = std::clamp(std::round(cy - side * 0.5f), y0, y1 - side);
  return {x, y, side, side};
}

pw::Bitmap ResampleAndCrop(const pw::Bitmap& source, int tw, int th, const PictureBox& window) {
  if (source.empty() || tw <= 0 || th <= 0 || window.w <= 0 || window.h <= 0) return {};
  // The sampling counts rows from the bottom, as the screen read-back delivers them.
  const pw::Bitmap src =
      source.format() == pw::PixelFormat::Rgb8 && source.rows() == pw::RowOrder::BottomFirst
          ? source
          : source.Converted(pw::PixelFormat::Rgb8).WithRowOrder(pw::RowOrder::BottomFirst);
  const float sw = static_cast<float>(src.width()), sh = static_cast<float>(src.height());
  const float step_x = window.w / static_cast<float>(tw),
              step_y = window.h / static_cast<float>(th);
  // Samples never leave the window (nor the picture): no edge row is drawn twice as a band.
  const float lo_x = std::clamp(window.x, 0.0f, sw - 1),
              hi_x = std::clamp(window.right() - 1, lo_x, sw - 1);
  const float lo_y = std::clamp(window.y, 0.0f, sh - 1),
              hi_y = std::clamp(window.top() - 1, lo_y, sh - 1);
  pw::Bitmap out(tw, th, pw::PixelFormat::Rgb8, pw::RowOrder::BottomFirst);
  const std::uint8_t* in = src.data().data();
  std::uint8_t* dst = out.data().data();
  const std::size_t in_stride = static_cast<std::size_t>(src.stride());
  // Rows of the source are stored bottom first, so storage row r is picture row r from below.
  for (int y = 0; y < th; ++y) {
    const float py = std::clamp(window.y + static_cast<float>(y) * step_y, lo_y, hi_y);
    const int y0 = static_cast<int>(std::floor(py)), y1 = static_cast<int>(std::ceil(py));
    const float fy = py - static_cast<float>(y0);
    const std::uint8_t* r0 = in + static_cast<std::size_t>(y0) * in_stride;
    const std::uint8_t* r1 = in + static_cast<std::size_t>(y1) * in_stride;
    std::uint8_t* row = dst + static_cast<std::size_t>(y) * static_cast<std::size_t>(tw) * 3;
    for (int x = 0; x < tw; ++x) {
      const float px = std::clamp(window.x + static_cast<float>(x) * step_x, lo_x, hi_x);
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
