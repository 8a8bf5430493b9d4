#include "scene/AvatarPicture.h"

#include <gtest/gtest.h>

#include "platform/image/PngCodec.h"
#include "records/Base64.h"
#include "records/StagePictures.h"
#include "tests/scene/StageFixture.h"

namespace pennywhim::testing {
namespace {

std::string PngHeaderOnly(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                              0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  for (std::uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
  b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
  return Base64Encode(b);
}

struct PictureCase {
  const char* name;
  std::string text;
  bool decodes;
};

TEST(AvatarPictureTest, DecodesOnlySoundPicturesWithinTheLimit) {
  const std::string good = AvatarPictureText(30, 50, {10, 20, 30, 255});
  std::string cut = good.substr(0, good.size() / 2);
  cut.resize(cut.size() / 4 * 4);
  const PictureCase cases[] = {
      {"a captured picture", good, true},
      {"as wide as the largest capture",
       AvatarPictureText(kMaxAvatarPicture.width, 1, {1, 1, 1, 255}), true},
      {"as tall as the largest capture",
       AvatarPictureText(1, kMaxAvatarPicture.height, {1, 1, 1, 255}), true},
      {"wider than any capture (header only: no pixels are ever reserved)",
       PngHeaderOnly(kMaxAvatarPicture.width + 1, 10), false},
      {"taller than any capture", PngHeaderOnly(10, kMaxAvatarPicture.height + 1), false},
      {"the old limit of 4096 x 4096", PngHeaderOnly(4096, 4096), false},
      {"a huge height", PngHeaderOnly(10, 0x7fffffff), false},
      {"an empty picture", PngHeaderOnly(0, 10), false},
      {"not Base64", "%%%", false},
      {"Base64 of something else", Base64Encode(std::vector<std::uint8_t>(64, 7)), false},
      {"a PNG cut short", cut, false},
      {"nothing", "", false},
  };
  for (const PictureCase& c : cases) {
    auto picture = DecodeAvatarPicture(c.text);
    EXPECT_EQ(picture.ok(), c.decodes) << c.name;
    if (picture.ok() && c.text == good) {
      EXPECT_EQ(picture->width(), 30);
      EXPECT_EQ(picture->height(), 50);
    }
  }
}

}  // namespace
}  // namespace pennywhim::testing
