/*
 * Checks cutting a bitmap down to its non-transparent pixels, and plain cropping. Small pictures
 * with a unique colour per pixel go through the cut or the crop, and the result is compared with
 * the source at the shifted position, so a wrong offset or a flipped row shows up as a wrong
 * colour. A wide, nearly empty row then tests the search for the left and right edges.
 */
#include <gtest/gtest.h>

#include "platform/image/BitmapCut.h"

namespace pw {
namespace {

// 6 x 5, every pixel a different colour; transparent except where `ink` says (x0, y0, x1, y1
// inclusive, top-left origin; x1 < x0 for none).
Bitmap Picture(RowOrder rows, int x0, int y0, int x1, int y1) {
  Bitmap b(6, 5, PixelFormat::Rgba8, rows);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool ink = x >= x0 && x <= x1 && y >= y0 && y <= y1;
      b.SetPixel(x, y,
                 {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 50), 7,
                  static_cast<std::uint8_t>(ink ? 200 : 0)});
    }
  return b;
}

TEST(BitmapCutTest, TheInkComesOutWithItsPlaceAndThePixelsUnchanged) {
  struct Case {
    const char* what;
    RowOrder rows;
    int x0, y0, x1, y1;  // the ink
    int want_x, want_y, want_w, want_h;
  } cases[] = {
      {"inner block", RowOrder::TopFirst, 2, 1, 4, 3, 2, 1, 3, 3},
      {"inner block, rows stored bottom first", RowOrder::BottomFirst, 2, 1, 4, 3, 2, 1, 3, 3},
      {"one pixel in a corner", RowOrder::TopFirst, 5, 4, 5, 4, 5, 4, 1, 1},
      {"all ink", RowOrder::TopFirst, 0, 0, 5, 4, 0, 0, 6, 5},
      {"no ink", RowOrder::TopFirst, 3, 0, 2, 4, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bitmap picture = Picture(c.rows, c.x0, c.y0, c.x1, c.y1);
    const InkCut cut = CutToInk(picture);
    EXPECT_EQ(cut.full_width, 6);
    EXPECT_EQ(cut.full_height, 5);
    EXPECT_EQ(cut.x, c.want_x);
    EXPECT_EQ(cut.y, c.want_y);
    // Sizes are asserted, not just expected, because the loops below read the cut up to the wanted
    // width and height.
    ASSERT_EQ(cut.pixels.width(), c.want_w);
    ASSERT_EQ(cut.pixels.height(), c.want_h);
    // A picture without ink yields one default pixel at 0,0, not the source's own pixel there,
    // which is transparent but has blue 7.
    const bool none = c.x1 < c.x0;
    for (int y = 0; y < c.want_h; ++y)
      for (int x = 0; x < c.want_w; ++x)
        EXPECT_EQ(cut.pixels.Pixel(x, y),
                  none ? Rgba8{} : picture.Pixel(c.want_x + x, c.want_y + y))
            << x << "," << y;
  }
}

TEST(BitmapCutTest, CropsAreClampedAndAPictureWithoutAlphaIsAllInk) {
  const Bitmap picture = Picture(RowOrder::BottomFirst, 0, 0, 5, 4);
  // From 4,3 only two columns and two rows remain in a 6 x 5 picture, so the 10 x 10 request
  // shrinks to 2 x 2 and its last pixel is the source's 5,4.
  const Bitmap part = CropBitmap(picture, 4, 3, 10, 10);
  ASSERT_EQ(part.width(), 2);
  ASSERT_EQ(part.height(), 2);
  EXPECT_EQ(part.rows(), RowOrder::BottomFirst);
  EXPECT_EQ(part.Pixel(1, 1), picture.Pixel(5, 4));
  EXPECT_TRUE(CropBitmap(picture, 7, 0, 3, 3).empty());

  const InkCut rgb = CutToInk(Bitmap(4, 3, PixelFormat::Rgb8));
  EXPECT_EQ(rgb.pixels.width(), 4);
  EXPECT_EQ(rgb.pixels.height(), 3);
  EXPECT_EQ(rgb.x, 0);
}

// Wide rows are searched eight pixels a step: ink on either side of every step's edge, and at the
// row's ends, is found where it is.
TEST(BitmapCutTest, InkIsFoundAtEveryColumnOfAWideRow) {
  const int w = 37, h = 3;
  for (int a = 0; a < w; ++a) {
    // With a = 5 the ends are 5, 6, 12, 13, 14 and 36, giving widths 1, 2, 8, 9, 10 and 32.
    for (int b : {a, a + 1, a + 7, a + 8, a + 9, w - 1}) {
      if (b < a || b >= w) continue;
      Bitmap picture(w, h);
      // Alpha 1 is the faintest ink there is and must still count. When a equals b the second
      // write replaces it, leaving a single opaque pixel.
      picture.SetPixel(a, 1, {9, 9, 9, 1});
      picture.SetPixel(b, 1, {9, 9, 9, 255});
      const InkCut cut = CutToInk(picture);
      EXPECT_EQ(cut.x, a) << a << "-" << b;
      EXPECT_EQ(cut.y, 1) << a << "-" << b;
      EXPECT_EQ(cut.pixels.width(), b - a + 1) << a << "-" << b;
      EXPECT_EQ(cut.pixels.height(), 1) << a << "-" << b;
    }
  }
}

}  // namespace
}  // namespace pw
