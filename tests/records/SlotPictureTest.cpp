// Record pictures for slots: the size limit read from the header, and shrinking that keeps the
// colour of cut-out edges.

#include <gtest/gtest.h>

#include "platform/image/PngCodec.h"
#include "records/Base64.h"
#include "records/SlotPicture.h"
#include "tests/records/StripFixture.h"

namespace pennywhim::testing {
namespace {

// Builds only the start of a PNG, with width and height as four bytes each, highest first, so 4096
// becomes 0, 0, 16, 0. No pixel data follows, so a size read from it can only come from the
// header.
std::vector<std::uint8_t> Header(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                   0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  for (std::uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<std::uint8_t>(v >> s));
  png.insert(png.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
  return png;
}

TEST(SlotPicture, SizeComesFromTheHeaderAndLargeOnesAreRefused) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    bool ok;
    PictureSize size;
  } cases[] = {{Header(296, 296), true, {296, 296}}, {Header(4096, 4096), true, {4096, 4096}},
               {Header(4097, 10), false, {}},        {Header(10, 70000), false, {}},
               {Header(0, 10), false, {}},           {{1, 2, 3}, false, {}}};
  for (const Case& c : cases) {
    auto size = ReadPictureSize(Base64Encode(c.bytes));
    EXPECT_EQ(size.ok(), c.ok);
    if (size.ok()) {
      EXPECT_EQ(*size, c.size);
    }
  }
  // Refused before any decoding: the header alone is enough.
  EXPECT_FALSE(DecodePicture(Base64Encode(Header(5000, 5000))).ok());
  // Real, well-compressed pictures past a side: refused although they hold no more pixels than
  // 4096 x 4096 may (a count of pixels alone let these through).
  for (PictureSize size :
       {PictureSize{8192, 2048}, PictureSize{2048, 8192}, PictureSize{4097, 1}}) {
    pw::Bitmap flat(size.width, size.height, pw::PixelFormat::Rgb8);
    auto png = pw::PngCodec::Encode(flat);
    ASSERT_TRUE(png.ok());
    EXPECT_FALSE(DecodePicture(Base64Encode(*png)).ok()) << size.width << " x " << size.height;
  }
  // A caller's own, smaller limit holds the same way.
  EXPECT_FALSE(DecodePicture(PictureText(30, 20, 1), {29, 100}).ok());
  EXPECT_FALSE(DecodePicture(PictureText(30, 20, 1), {100, 19}).ok());
  EXPECT_TRUE(DecodePicture(PictureText(30, 20, 1), {30, 20}).ok());
  auto picture = DecodePicture(PictureText(30, 20, 1));
  ASSERT_TRUE(picture.ok()) << picture.error().message;
  EXPECT_EQ(picture->width(), 30);
}

// Each result pixel covers a block of two by two. The right block has two opaque and two clear
// pixels, so its alpha is 510 / 4, rounded to 128. Colours are weighted by alpha, which keeps red
// at 255.
TEST(SlotPicture, ShrinksByAreaWithoutBleedingTransparentColour) {
  pw::Bitmap cut(4, 2);
  for (int y = 0; y < 2; ++y) {
    cut.SetPixel(0, y, {255, 0, 0, 255});
    cut.SetPixel(1, y, {255, 0, 0, 255});
    cut.SetPixel(2, y, {255, 0, 0, 255});
    cut.SetPixel(3, y, {0, 255, 0, 0});  // transparent green must not tint the edge
  }
  pw::Bitmap small = ShrinkPicture(cut, {2, 1});
  ASSERT_EQ(small.width(), 2);
  ASSERT_EQ(small.height(), 1);
  EXPECT_EQ(small.format(), pw::PixelFormat::Rgba8);
  EXPECT_EQ(small.Pixel(0, 0), (pw::Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(small.Pixel(1, 0), (pw::Rgba8{255, 0, 0, 128}));

  pw::Bitmap opaque(10, 10);
  opaque.Fill({10, 20, 30, 255});
  pw::Bitmap kept = ShrinkPicture(opaque, {100, 100});  // never enlarged
  EXPECT_EQ(kept.width(), 10);
  // A picture without transparency comes back without an alpha channel, unlike the cut-out above.
  EXPECT_EQ(kept.format(), pw::PixelFormat::Rgb8);
  EXPECT_EQ(ShrinkPicture(opaque, {3, 6}).width(), 3);
}

}  // namespace
}  // namespace pennywhim::testing
