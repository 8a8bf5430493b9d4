#include <gtest/gtest.h>

#include <cmath>

#include "library/SceneThumbnail.h"
#include "platform/image/PngCodec.h"
#include "records/Base64.h"

namespace pennywhim {
namespace {

// Red grows with the column, green with the row counted from the bottom, so a thumbnail pixel
// tells which source point it was sampled at.
pw::Bitmap Ramp(int w, int h) {
  pw::Bitmap b(w, h, pw::PixelFormat::Rgb8, pw::RowOrder::BottomFirst);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = b.data().data() + (static_cast<std::size_t>(y) * w + x) * 3;
      p[0] = static_cast<std::uint8_t>(std::lround(255.0 * x / (w - 1)));
      p[1] = static_cast<std::uint8_t>(std::lround(255.0 * y / (h - 1)));
      p[2] = 7;
    }
  }
  return b;
}

struct CropCase {
  const char* name;
  int sw, sh;
  int tx, ty;     // target pixel, rows from the bottom
  double sx, sy;  // the source point it must come from
  friend void PrintTo(const CropCase& c, std::ostream* os) { *os << c.name; }
};

class Crop : public ::testing::TestWithParam<CropCase> {};

TEST_P(Crop, SamplesTheSourcePointOfTheWindow) {
  const CropCase& c = GetParam();
  const pw::Bitmap out = ResampleAndCrop(Ramp(c.sw, c.sh), 296, 296);
  ASSERT_EQ(out.width(), 296);
  ASSERT_EQ(out.height(), 296);
  EXPECT_EQ(out.format(), pw::PixelFormat::Rgb8);
  const std::uint8_t* p = out.data().data() + (static_cast<std::size_t>(c.ty) * 296 + c.tx) * 3;
  EXPECT_NEAR(p[0], 255.0 * c.sx / (c.sw - 1), 1.01) << c.name;
  EXPECT_NEAR(p[1], 255.0 * c.sy / (c.sh - 1), 1.01) << c.name;
  EXPECT_EQ(p[2], 7);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Crop,
    ::testing::Values(
        // 1080 x 1920: factor 296 / 1080, window from row 720 (420 + 300) upward.
        CropCase{"portrait_origin", 1080, 1920, 0, 0, 0, 720},
        CropCase{"portrait_far", 1080, 1920, 295, 295, 295 * 1080.0 / 296,
                 720 + 295 * 1080.0 / 296},
        CropCase{"portrait_middle", 1080, 1920, 148, 100, 148 * 1080.0 / 296,
                 720 + 100 * 1080.0 / 296},
        // Wider than square: the middle square, no lift.
        CropCase{"landscape", 800, 400, 0, 10, 200, 10 * 400.0 / 296},
        // Height below width + 600: the window reaches past the top row, which repeats.
        CropCase{"short_top_clamped", 1080, 1200, 10, 295, 10 * 1080.0 / 296, 1199}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Thumbnail, EncodesAsRgbPngWithoutAlphaUpright) {
  pw::Bitmap small = ResampleAndCrop(Ramp(1080, 1920), 296, 296);
  auto text = EncodeThumbnail(small);
  ASSERT_TRUE(text.ok());
  auto png = Base64Decode(*text);
  ASSERT_TRUE(png.ok());
  auto back = pw::PngCodec::Decode(*png);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back->width(), 296);
  EXPECT_EQ(back->height(), 296);
  // The picture's bottom row (low green) is its last row once upright.
  EXPECT_LT(back->Pixel(0, 295).g, back->Pixel(0, 0).g);
  EXPECT_EQ(small.Pixel(3, 5), back->Pixel(3, 5));
  EXPECT_FALSE(EncodeThumbnail(pw::Bitmap()).ok());
  EXPECT_TRUE(ResampleAndCrop(pw::Bitmap(), 296, 296).empty());
}

}  // namespace
}  // namespace pennywhim
