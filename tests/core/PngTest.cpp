#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/image/BitmapCut.h"
#include "platform/image/PngCodec.h"

namespace pw {
namespace {

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  return static_cast<std::uint32_t>(::crc32(0, data, static_cast<uInt>(size)));
}

// Writes a big-endian number at `at` and fixes the CRC of the IHDR chunk.
void PatchHeader(std::vector<std::uint8_t>& png, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) png[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
  std::uint32_t crc = Crc32(png.data() + 12, 17);
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
}

Bitmap Gradient(PixelFormat format) {
  Bitmap b(7, 5, format);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      b.SetPixel(x, y,
                 {static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 50),
                  static_cast<std::uint8_t>(x * y), static_cast<std::uint8_t>(255 - x * 20)});
  return b;
}

TEST(PngTest, RoundTripsRgbaAndRgbAndWritesBottomFirstUpright) {
  for (PixelFormat format : {PixelFormat::Rgba8, PixelFormat::Rgb8}) {
    Bitmap original = Gradient(format);
    for (RowOrder rows : {RowOrder::TopFirst, RowOrder::BottomFirst}) {
      Bitmap source = original.WithRowOrder(rows);
      auto bytes = PngCodec::Encode(source);
      ASSERT_TRUE(bytes.ok()) << bytes.error().message;
      auto decoded = PngCodec::Decode(*bytes);
      ASSERT_TRUE(decoded.ok()) << decoded.error().message;
      ASSERT_EQ(decoded->width(), 7);
      ASSERT_EQ(decoded->height(), 5);
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
          ASSERT_EQ(decoded->Pixel(x, y), original.Pixel(x, y)) << x << "," << y;
    }
  }
}

TEST(PngTest, BrokenFilesAreErrors) {
  auto good = PngCodec::Encode(Gradient(PixelFormat::Rgba8));
  ASSERT_TRUE(good.ok());
  const std::vector<std::uint8_t>& g = *good;
  std::vector<std::vector<std::uint8_t>> corpus;
  corpus.push_back({});                                                        // empty
  corpus.push_back({g.begin(), g.begin() + 8});                                // signature only
  corpus.push_back({g.begin(), g.begin() + static_cast<long>(g.size() / 2)});  // truncated
  auto bad_crc = g;
  bad_crc[29] ^= 0xff;  // inside the IHDR's CRC
  corpus.push_back(bad_crc);
  auto huge = g;
  // IHDR width = 0x7fffffff, with a correct CRC so only the size check can refuse it.
  PatchHeader(huge, 16, 0x7fffffff);
  corpus.push_back(huge);
  corpus.push_back(std::vector<std::uint8_t>(100, 0x42));  // not a PNG at all
  for (std::size_t i = 0; i < corpus.size(); ++i) {
    auto decoded = PngCodec::Decode(corpus[i]);
    EXPECT_FALSE(decoded.ok()) << "case " << i;
    if (!decoded.ok()) {
      EXPECT_FALSE(decoded.error().message.empty());
    }
  }
}

// Headers that claim more pixels than the data or the caller allows are refused before any
// pixel memory is reserved (a 16384 x 16384 claim would otherwise cost a gigabyte).
TEST(PngTest, ClaimedSizeIsCheckedBeforeDecoding) {
  auto small = PngCodec::Encode(Gradient(PixelFormat::Rgba8));
  ASSERT_TRUE(small.ok());
  struct Case {
    std::uint32_t width, height;
    std::int64_t max_pixels;
    const char* said;
  };
  const Case cases[] = {
      {16384, 16384, PngCodec::kMaxPixels, "cannot be held"},
      {4096, 4096, PngCodec::kMaxPixels, "cannot be held"},
      {7, 5, 34, "more pixels than allowed"},
      {65535, 65535, PngCodec::kMaxPixels, "limit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    std::vector<std::uint8_t> png = *small;
    PatchHeader(png, 16, c.width);
    PatchHeader(png, 20, c.height);
    auto decoded = PngCodec::Decode(png, c.max_pixels);
    ASSERT_FALSE(decoded.ok());
    EXPECT_NE(decoded.error().message.find(c.said), std::string::npos) << decoded.error().message;
  }
  EXPECT_TRUE(PngCodec::Decode(*small, 35).ok());
}

}  // namespace
}  // namespace pw

namespace pw {
namespace {

// Parts decoded row by row hold exactly what a crop of the whole picture holds, wherever they
// lie (edges, one pixel, overlapping, the last row, several starting on one row); a part outside
// the picture is an error, as is a broken file.
TEST(PngTest, PartsAreTheCropsOfTheWholePicture) {
  Bitmap picture(37, 23);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      picture.SetPixel(x, y,
                       {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 11),
                        static_cast<std::uint8_t>(x ^ y), static_cast<std::uint8_t>(x * y)});
  auto png = PngCodec::Encode(picture);
  ASSERT_TRUE(png.ok());
  const PngCodec::Part parts[] = {{0, 0, 37, 23}, {0, 0, 1, 1},   {36, 22, 1, 1}, {5, 3, 10, 4},
                                  {8, 3, 20, 15}, {0, 22, 37, 1}, {30, 3, 7, 2}};
  auto decoded = PngCodec::DecodeParts(*png, parts);
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  ASSERT_EQ(decoded->size(), std::size(parts));
  for (std::size_t i = 0; i < std::size(parts); ++i) {
    const PngCodec::Part& p = parts[i];
    const Bitmap expected = CropBitmap(picture, p.x, p.y, p.w, p.h);
    EXPECT_EQ((*decoded)[i].width(), p.w) << "part " << i;
    EXPECT_EQ((*decoded)[i].height(), p.h) << "part " << i;
    EXPECT_EQ((*decoded)[i].data(), expected.data()) << "part " << i;
  }
  EXPECT_TRUE(PngCodec::DecodeParts(*png, {}).ok());

  const PngCodec::Part outside[][1] = {
      {{30, 0, 8, 1}}, {{0, 20, 1, 4}}, {{-1, 0, 2, 2}}, {{0, 0, 0, 3}}};
  for (const auto& part : outside) EXPECT_FALSE(PngCodec::DecodeParts(*png, part).ok());
  const std::vector<std::uint8_t> truncated(png->begin(), png->begin() + png->size() / 2);
  EXPECT_FALSE(PngCodec::DecodeParts(truncated, std::span(parts).last(2)).ok());
}

}  // namespace
}  // namespace pw
