#include "records/RecordPicture.h"

#include <gtest/gtest.h>

#include "platform/image/PngCodec.h"
#include "records/Base64.h"

namespace pennywhim {
namespace {

std::string PictureOf(int width, int height) {
  pw::Bitmap bitmap(width, height, pw::PixelFormat::Rgb8);
  auto png = pw::PngCodec::Encode(bitmap);
  EXPECT_TRUE(png.ok());
  return png ? Base64Encode(*png) : std::string();
}

// A real, well-compressed picture one row taller than a record picture may be: refused, so
// raising the limit makes this test fail.
TEST(RecordPicture, PicturesAreLimitedTo4096By4096) {
  auto tall = DecodeRecordPicture(PictureOf(4096, 4097));
  ASSERT_FALSE(tall.ok());
  EXPECT_NE(tall.error().message.find("more pixels than allowed"), std::string::npos)
      << tall.error().message;
  EXPECT_TRUE(pw::PngCodec::Decode(*Base64Decode(PictureOf(4096, 4097))).ok());

  auto thumbnail = DecodeRecordPicture(PictureOf(296, 296));
  ASSERT_TRUE(thumbnail.ok()) << thumbnail.error().message;
  EXPECT_EQ(thumbnail->width(), 296);
  EXPECT_FALSE(DecodeRecordPicture("not base64!").ok());
  EXPECT_FALSE(DecodeRecordPicture("AAAA").ok());
}

}  // namespace
}  // namespace pennywhim
