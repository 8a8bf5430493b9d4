// What the strips look like: a scene list and an avatar strip over drawn pictures, written to
// the screenshot folder for looking at.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Image.h"
#include "platform/input/PointerDispatcher.h"

#include "platform/image/PngCodec.h"
#include "records/Base64.h"
#include "tests/records/DollPicture.h"
#include "tests/records/StripFixture.h"

namespace pennywhim::testing {
namespace {

void Shoot(StripFixture::Kind kind, int records, const char* file) {
  StripFixture f(kind);
  f.WriteDrawnRecords(records);
  f.ListAndSettle();
  f.harness().RunFrames(2);
  std::filesystem::create_directories(PW_SCREENSHOT_DIR);
  ASSERT_TRUE(f.harness().SaveScreenshot(std::string(PW_SCREENSHOT_DIR) + "/" + file).ok());
  // The newest record's thumbnail is drawn where its slot shows it, not the empty frame.
  auto pixels = f.harness().ReadPixels();
  ASSERT_TRUE(pixels.ok());
  auto at = f.harness().engine().pointers().WindowPositionOf(
      f.harness().world(), *f.strip().Thumbnail(records - 1)->node(),
      f.harness().engine().output_width(), f.harness().engine().output_height());
  pw::Rgba8 centre = pixels->Pixel(static_cast<int>(at.x), static_cast<int>(at.y));
  EXPECT_FALSE(centre.r > 240 && centre.g > 240 && centre.b > 240) << file;
}

TEST(StripScreenshot, SceneList) {
  Shoot(StripFixture::Kind::kSceneList, 8, "slot_strip_scenes.png");
}
TEST(StripScreenshot, AvatarStrip) {
  Shoot(StripFixture::Kind::kAvatarStrip, 8, "slot_strip_avatars.png");
}

TEST(StripScreenshot, SceneStripAndFrames) {
  Shoot(StripFixture::Kind::kSceneStrip, 8, "slot_strip_scene_strip.png");
  StripFixture f(StripFixture::Kind::kFrameList);
  for (int i = 0; i < 4; ++i) {
    auto png = pw::PngCodec::Encode(DrawSceneThumbnail(296, 296, i));
    ASSERT_TRUE(png.ok());
    ASSERT_TRUE(f.strip().AddSlot({"Frame " + std::to_string(i + 1), Base64Encode(*png)}).ok());
  }
  ASSERT_TRUE(f.Settle());
  f.harness().RunFrames(2);
  ASSERT_TRUE(
      f.harness().SaveScreenshot(std::string(PW_SCREENSHOT_DIR) + "/slot_strip_frames.png").ok());
}

}  // namespace
}  // namespace pennywhim::testing
