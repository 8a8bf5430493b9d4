#include "platform/image/BitmapCut.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace pw {
namespace {

// Where picture row y (counted from the top) starts in the stored bytes.
std::size_t RowStart(const Bitmap& b, int y) {
  const int stored = b.rows() == RowOrder::TopFirst ? y : b.height() - 1 - y;
  return static_cast<std::size_t>(stored) * b.stride();
}

// The alpha bytes of two RGBA pixels read as one word, whatever the byte order.
std::uint64_t AlphaMask() {
  const std::uint8_t bytes[8] = {0, 0, 0, 255, 0, 0, 0, 255};
  std::uint64_t mask;
  std::memcpy(&mask, bytes, sizeof mask);
  return mask;
}

// Whether any of the eight RGBA pixels at `p` has alpha.
bool AnyInkInEight(const std::uint8_t* p, std::uint64_t mask) {
  std::uint64_t w[4];
  std::memcpy(w, p, sizeof w);
  return ((w[0] | w[1] | w[2] | w[3]) & mask) != 0;
}

// The first and last pixel of an RGBA row with alpha ({-1, -1} for none). A capture is mostly
// clear rows and margins: those go eight pixels a step.
std::pair<int, int> InkSpan(const std::uint8_t* row, int width, std::uint64_t mask) {
  int first = 0;
  while (first + 8 <= width && !AnyInkInEight(row + first * 4, mask)) first += 8;
  while (first < width && row[first * 4 + 3] == 0) ++first;
  if (first == width) return {-1, -1};
  int last = width - 1;
  while (last - 8 >= first && !AnyInkInEight(row + (last - 7) * 4, mask)) last -= 8;
  while (row[last * 4 + 3] == 0) --last;
  return {first, last};
}

}  // namespace

Bitmap CropBitmap(const Bitmap& from, int x, int y, int width, int height) {
  // Both corners are clamped, the second no lower than the first, so a size is never negative. In
  // a picture 10 wide, x = -2 with width 5 gives columns 0 to 2, not five columns.
  const int x0 = std::clamp(x, 0, from.width()), y0 = std::clamp(y, 0, from.height());
  const int x1 = std::clamp(x + width, x0, from.width());
  const int y1 = std::clamp(y + height, y0, from.height());
  Bitmap out(x1 - x0, y1 - y0, from.format(), from.rows());
  if (out.empty()) return out;
  const std::size_t bytes = static_cast<std::size_t>(out.stride());
  for (int row = 0; row < out.height(); ++row) {
    const std::uint8_t* src = from.data().data() + RowStart(from, y0 + row) +
                              static_cast<std::size_t>(x0) * from.channels();
    std::memcpy(out.data().data() + RowStart(out, row), src, bytes);
  }
  return out;
}

InkCut CutToInk(Bitmap picture) {
  InkCut cut;
  cut.full_width = picture.width();
  cut.full_height = picture.height();
  if (picture.format() != PixelFormat::Rgba8 || picture.empty()) {
    cut.pixels = std::move(picture);
    return cut;
  }
  int left = picture.width(), right = -1, top = picture.height(), bottom = -1;
  const std::uint64_t mask = AlphaMask();
  for (int y = 0; y < picture.height(); ++y) {
    const std::uint8_t* row = picture.data().data() + RowStart(picture, y);
    const auto [first, last] = InkSpan(row, picture.width(), mask);
    if (first < 0) continue;
    left = std::min(left, first);
    right = std::max(right, last);
    top = std::min(top, y);
    bottom = y;
  }
  if (right < 0) {
    cut.pixels = Bitmap(1, 1, picture.format(), picture.rows());
    return cut;
  }
  if (left == 0 && top == 0 && right == picture.width() - 1 && bottom == picture.height() - 1) {
    cut.pixels = std::move(picture);
    return cut;
  }
  cut.x = left;
  cut.y = top;
  cut.pixels = CropBitmap(picture, left, top, right - left + 1, bottom - top + 1);
  return cut;
}

}  // namespace pw
