#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <utility>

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

// The whole picture is the stage.
PictureBox Whole(int w, int h) { return {0, 0, static_cast<float>(w), static_cast<float>(h)}; }

struct SquareCase {
  const char* name;
  int pw, ph;
  PictureBox stage;
  std::optional<PictureBox> things;
  PictureBox square;
  friend void PrintTo(const SquareCase& c, std::ostream* os) { *os << c.name; }
};

class Square : public ::testing::TestWithParam<SquareCase> {};

TEST_P(Square, HoldsThePlacedThingsInsideTheStage) {
  const SquareCase& c = GetParam();
  EXPECT_EQ(ThumbnailSquare(c.pw, c.ph, c.stage, c.things), c.square) << c.name;
}

// One case a line reads as a table.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Stages, Square,
    ::testing::Values(
        // Nothing placed: the middle of the stage.
        SquareCase{"empty_portrait", 1080, 1920, Whole(1080, 1920), std::nullopt, {0, 420, 1080, 1080}},
        SquareCase{"empty_landscape", 800, 400, Whole(800, 400), std::nullopt, {200, 0, 400, 400}},
        // Centred on the things' box: a pet on the sand, a sun in the sky.
        SquareCase{"things_low", 1080, 1920, Whole(1080, 1920), PictureBox{100, 150, 300, 200}, {0, 0, 1080, 1080}},
        SquareCase{"things_high", 1080, 1920, Whole(1080, 1920), PictureBox{700, 1700, 200, 200}, {0, 840, 1080, 1080}},
        SquareCase{"things_middle", 1080, 1920, Whole(1080, 1920), PictureBox{0, 700, 1080, 600}, {0, 460, 1080, 1080}},
        // A screen shorter than its width plus 600: the square stops at the top row.
        SquareCase{"short_things_high", 1080, 1200, Whole(1080, 1200), PictureBox{400, 1000, 200, 150}, {0, 120, 1080, 1080}},
        // A landscape window: the stage is the letterboxed canvas (its half-covered edge columns
        // left out), never the bars beside it.
        SquareCase{"letterboxed_stage", 1920, 1080, PictureBox{656, 0, 607.5f, 1080}, PictureBox{700, 900, 100, 100}, {657, 475, 605, 605}},
        // A stage that reaches past the picture counts only as far as the picture goes.
        SquareCase{"stage_past_picture", 1080, 1920, PictureBox{-10, -10, 1100, 1940}, PictureBox{-50, -50, 60, 60}, {0, 0, 1080, 1080}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct CropCase {
  const char* name;
  int sw, sh;
  PictureBox window;
  int tx, ty;     // target pixel, rows from the bottom
  double sx, sy;  // the source point it must come from
  friend void PrintTo(const CropCase& c, std::ostream* os) { *os << c.name; }
};

class Crop : public ::testing::TestWithParam<CropCase> {};

TEST_P(Crop, SamplesTheSourcePointOfTheWindow) {
  const CropCase& c = GetParam();
  const pw::Bitmap out = ResampleAndCrop(Ramp(c.sw, c.sh), 296, 296, c.window);
  ASSERT_EQ(out.width(), 296);
  ASSERT_EQ(out.height(), 296);
  EXPECT_EQ(out.format(), pw::PixelFormat::Rgb8);
  const std::uint8_t* p = out.data().data() + (static_cast<std::size_t>(c.ty) * 296 + c.tx) * 3;
  EXPECT_NEAR(p[0], 255.0 * c.sx / (c.sw - 1), 1.01) << c.name;
  EXPECT_NEAR(p[1], 255.0 * c.sy / (c.sh - 1), 1.01) << c.name;
  EXPECT_EQ(p[2], 7);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Screens, Crop,
    ::testing::Values(
        // 1080 x 1920, the square from row 720 upward: factor 296 / 1080.
        CropCase{"portrait_origin", 1080, 1920, {0, 720, 1080, 1080}, 0, 0, 0, 720},
        CropCase{"portrait_far", 1080, 1920, {0, 720, 1080, 1080}, 295, 295, 295 * 1080.0 / 296, 720 + 295 * 1080.0 / 296},
        CropCase{"portrait_middle", 1080, 1920, {0, 720, 1080, 1080}, 148, 100, 148 * 1080.0 / 296, 720 + 100 * 1080.0 / 296},
        // A square inside a letterboxed stage.
        CropCase{"letterboxed", 1920, 1080, {657, 475, 605, 605}, 10, 20, 657 + 10 * 605.0 / 296, 475 + 20 * 605.0 / 296}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A picture of noise: no two rows alike, so two equal thumbnail rows were sampled at one place.
pw::Bitmap Noise(int w, int h) {
  pw::Bitmap b(w, h, pw::PixelFormat::Rgb8, pw::RowOrder::BottomFirst);
  std::uint32_t state = 12345;
  for (std::uint8_t& byte : b.data()) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return b;
}

// On every screen shape and wherever the things lie, each thumbnail row comes from its own place
// in the picture: no flat band of a repeated edge row.
TEST(Thumbnail, NeverRepeatsARow) {
  for (auto [w, h] : {std::pair{1080, 1200}, std::pair{1080, 1500}, std::pair{1080, 1920},
                      std::pair{1080, 1080}, std::pair{1920, 1080}}) {
    const pw::Bitmap source = Noise(w, h);
    for (float y : {0.0f, 0.5f, 1.0f}) {
      const PictureBox things{400, y * static_cast<float>(h) - 50, 100, 100};
      const PictureBox square = ThumbnailSquare(w, h, Whole(w, h), things);
      const pw::Bitmap out = ResampleAndCrop(source, 296, 296, square);
      ASSERT_EQ(out.height(), 296);
      const std::size_t stride = static_cast<std::size_t>(out.stride());
      for (int row = 1; row < 296; ++row) {
        const std::uint8_t* a = out.data().data() + (row - 1) * stride;
        const std::uint8_t* b = a + stride;
        ASSERT_FALSE(std::equal(a, a + 296 * 3, b))
            << w << " x " << h << ", things at " << y << ": row " << row << " repeats";
      }
    }
  }
}

TEST(Thumbnail, EncodesAsRgbPngWithoutAlphaUpright) {
  pw::Bitmap small = ResampleAndCrop(Ramp(1080, 1920), 296, 296, {0, 720, 1080, 1080});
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
  EXPECT_TRUE(ResampleAndCrop(pw::Bitmap(), 296, 296, {0, 0, 8, 8}).empty());
  EXPECT_TRUE(ResampleAndCrop(Ramp(8, 8), 296, 296, {}).empty());
}

}  // namespace
}  // namespace pennywhim
