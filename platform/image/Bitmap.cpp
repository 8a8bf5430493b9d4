/*
 * Keeps pixels in one tightly packed buffer and lets callers count rows from the top whatever the
 * storage order. Pixel, SetPixel and, through SetPixel, Fill find their bytes with Offset, while
 * WithRowOrder moves whole stored rows.
 */
#include "platform/image/Bitmap.h"

#include <algorithm>
#include <cstring>

namespace pw {

// Negative sides become 0 and leave an empty buffer. New pixels are all zero bytes: transparent
// black in RGBA, black in RGB.
Bitmap::Bitmap(int width, int height, PixelFormat format, RowOrder rows)
    : width_(std::max(0, width)), height_(std::max(0, height)), format_(format), rows_(rows) {
  data_.assign(static_cast<std::size_t>(width_) * height_ * channels(), 0);
}

std::size_t Bitmap::Offset(int x, int y) const {
  // With height 3 stored bottom first, picture row 0 is stored row 2. Offset checks no bounds; its
  // callers do.
  int stored_row = rows_ == RowOrder::TopFirst ? y : height_ - 1 - y;
  return (static_cast<std::size_t>(stored_row) * width_ + x) * channels();
}

Rgba8 Bitmap::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  const std::uint8_t* p = data_.data() + Offset(x, y);
  return {p[0], p[1], p[2], format_ == PixelFormat::Rgba8 ? p[3] : std::uint8_t{255}};
}

void Bitmap::SetPixel(int x, int y, Rgba8 colour) {
  // Writes outside the picture are dropped, just as reads there give a zero pixel.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = data_.data() + Offset(x, y);
  p[0] = colour.r;
  p[1] = colour.g;
  p[2] = colour.b;
  if (format_ == PixelFormat::Rgba8) p[3] = colour.a;
}

void Bitmap::Fill(Rgba8 colour) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) SetPixel(x, y, colour);
}

Bitmap Bitmap::WithRowOrder(RowOrder rows) const {
  if (rows == rows_) return *this;
  Bitmap out(width_, height_, format_, rows);
  const std::size_t row_bytes = stride();
  for (int y = 0; y < height_; ++y) {
    // Mirroring the row index is its own inverse, so one loop serves both directions.
    std::memcpy(out.data_.data() + (height_ - 1 - y) * row_bytes, data_.data() + y * row_bytes,
                row_bytes);
  }
  return out;
}

Bitmap Bitmap::Converted(PixelFormat format) const {
  if (format == format_) return *this;
  Bitmap out(width_, height_, format, rows_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) out.SetPixel(x, y, Pixel(x, y));
  return out;
}

}  // namespace pw
