#pragma once
// A CPU image: 8-bit RGBA or RGB pixels in one buffer. Rows are stored in `rows` order; the engine
// hands out top-row-first images unless a caller asks for bottom-row-first (code that counts rows
// from the bottom, as a y-up canvas does).

#include <cstdint>
#include <vector>

namespace pw {

enum class PixelFormat { Rgba8, Rgb8 };
enum class RowOrder { TopFirst, BottomFirst };

struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba8&) const = default;
};

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, PixelFormat format = PixelFormat::Rgba8,
         RowOrder rows = RowOrder::TopFirst);

  int width() const { return width_; }
  int height() const { return height_; }
  PixelFormat format() const { return format_; }
  RowOrder rows() const { return rows_; }
  int channels() const { return format_ == PixelFormat::Rgba8 ? 4 : 3; }
  int stride() const { return width_ * channels(); }
  bool empty() const { return width_ == 0 || height_ == 0; }

  std::vector<std::uint8_t>& data() { return data_; }
  const std::vector<std::uint8_t>& data() const { return data_; }

  // Pixel at column x, row y counted from the top whatever the storage order; RGB reads a = 255.
  Rgba8 Pixel(int x, int y) const;
  void SetPixel(int x, int y, Rgba8 colour);
  void Fill(Rgba8 colour);

  // The same picture with the other row order / pixel format.
  Bitmap WithRowOrder(RowOrder rows) const;
  Bitmap Converted(PixelFormat format) const;

 private:
  std::size_t Offset(int x, int y) const;

  int width_ = 0;
  int height_ = 0;
  PixelFormat format_ = PixelFormat::Rgba8;
  RowOrder rows_ = RowOrder::TopFirst;
  std::vector<std::uint8_t> data_;
};

}  // namespace pw
