/*
 * Checks how an avatar's picture text becomes a sprite that keeps just the inked part of the
 * picture. The first test feeds the decoder sound, oversized and damaged texts. The second follows
 * a picture from text to trimmed texture, and on to the pixels being made again after their
 * release. The last puts the same avatars on the stage twice, trimmed and whole, and compares the
 * node sizes. The helpers draw a picture with known ink and encode it, so the expected crop can be
 * worked out separately from the code under test.
 */
#include "scene/AvatarPicture.h"

#include <gtest/gtest.h>

#include "platform/core/Image.h"
#include "platform/image/BitmapCut.h"
#include "platform/image/PngCodec.h"
#include "records/Base64.h"
#include "records/StagePictures.h"
#include "tests/scene/StageFixture.h"

namespace pennywhim::testing {
namespace {

// Writes the PNG signature and an IHDR chunk with no image data after it. A decoder can learn the
// claimed size from this, yet a picture of enormous size costs the test a few dozen bytes.
std::string PngHeaderOnly(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                              0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  // PNG stores its integers with the high byte first, so a width of 300 is written as 00 00 01 2C.
  for (std::uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
  // Bit depth 8, colour type 6 (RGBA), three zero method bytes, then four zero bytes in the place
  // of the chunk's CRC.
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
  // Base64 works in groups of four characters. Rounding down to a whole group keeps the text
  // well-formed, so what is broken is the PNG inside it: half of 300 characters is 150, which
  // becomes 148.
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
    // The size is checked for the first case alone; the other accepted texts have other sizes.
    if (picture.ok() && c.text == good) {
      EXPECT_EQ(picture->width(), 30);
      EXPECT_EQ(picture->height(), 50);
    }
  }
}

// A capture: a figure of several colours in a transparent picture, off centre (more margin on the
// left and at the top), so a mirrored or misplaced ink shows.
pw::Bitmap Capture(int w, int h, pw::PixelRect ink) {
  pw::Bitmap b(w, h);
  // Neighbouring pixels differ in red along x and in green along y, and the byte casts may wrap: x
  // = 32 gives 288 - 256 = 32. The first row and column get alpha 120, so a trim that dropped
  // half-transparent edges would shift the offset and fail.
  for (int y = ink.y; y < ink.y + ink.h; ++y)
    for (int x = ink.x; x < ink.x + ink.w; ++x)
      b.SetPixel(x, y,
                 {static_cast<std::uint8_t>(x * 9), static_cast<std::uint8_t>(y * 5), 90,
                  static_cast<std::uint8_t>(x == ink.x || y == ink.y ? 120 : 255)});
  return b;
}

// A failed encode yields an empty text, which the decoder refuses, so the caller's check on the
// decoded picture reports it.
std::string Text(const pw::Bitmap& b) {
  auto png = pw::PngCodec::Encode(b);
  return png ? Base64Encode(*png) : std::string();
}

TEST(AvatarPictureTest, APlacedPictureHoldsItsInkInTheWholePicturesSize) {
  struct InkCase {
    const char* name;
    int w, h;
    pw::PixelRect ink;  // what the texture holds, where
  };
  // In the first case the ink spans x 13 to 32 of 40 and y 17 to 46 of 60. The texture must then
  // be 20 x 30 with offset (13, 17), while the full size stays 40 x 60.
  const InkCase cases[] = {
      {"a figure in a transparent margin", 40, 60, {13, 17, 20, 30}},
      {"a picture that is all ink", 12, 9, {0, 0, 12, 9}},
      {"a picture without ink (one clear pixel kept)", 10, 10, {0, 0, 1, 1}},
  };
  for (const InkCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The case without ink is recognised by its one-pixel width, so an inked case added here must
    // be wider than 1.
    const bool inked = c.ink.w > 1;
    const pw::Bitmap whole = inked ? Capture(c.w, c.h, c.ink) : pw::Bitmap(c.w, c.h);
    const std::string text = Text(whole);
    auto decoded = DecodeAvatarPicture(text);
    ASSERT_TRUE(decoded.ok());
    auto sprite = AvatarPictureSprite(std::move(decoded).value(), text);
    ASSERT_TRUE(sprite && sprite->texture);
    EXPECT_EQ(sprite->texture->width(), c.ink.w);
    EXPECT_EQ(sprite->texture->height(), c.ink.h);
    EXPECT_EQ(sprite->full_size, (pw::Vec2{static_cast<float>(c.w), static_cast<float>(c.h)}));
    EXPECT_EQ(sprite->offset, (pw::Vec2{static_cast<float>(c.ink.x), static_cast<float>(c.ink.y)}));
    // The expected pixels come from cropping the original bitmap, without going through the
    // encoder or the sprite.
    const pw::Bitmap ink = pw::CropBitmap(whole, c.ink.x, c.ink.y, c.ink.w, c.ink.h);
    if (inked) EXPECT_EQ(sprite->texture->pixels().data(), ink.data());
    // Once the renderer took the pixels, they are made again from the text: the same ink.
    sprite->texture->ReleasePixels();
    auto again = sprite->texture->CopyPixels();
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->width(), c.ink.w);
    if (inked) EXPECT_EQ(again->data(), ink.data());
    // A save writes the text it was read from, never the ink.
    const std::string* source = AvatarPictureSourceText(*sprite->texture);
    // This must stop the test, because the next line reads through the pointer.
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(*source, text);
  }
}

// The stage's avatars, trimmed, take the sizes (and so the touch boxes) their whole pictures
// give, plain and mirrored, old-style and new-style; drawn 1:1 they show the same pixels (the
// stage benchmark's full-stage picture compares equal).
class AvatarInkStageTest : public StageTest {};

TEST_F(AvatarInkStageTest, TrimmedAvatarsAreSizedAsTheWholePictures) {
  Enter();
  // The margins are uneven: 23 left and 37 right, 31 above and 49 below. A size computed from the
  // ink alone would be 70 x 110 based and not 130 x 190.
  const pw::PixelRect ink{23, 31, 70, 110};
  const pw::Bitmap whole = Capture(130, 190, ink);
  SSaveData record;
  record.Init(20, 100);
  record.iCountAvatar = 4;
  for (int i = 0; i < 4; ++i) {
    record.SAvatarImage[i] = Text(whole);
    // The four avatars stand at x -330, -110, 110 and 330, and at y -60, -20, 20 and 60. The two
    // flags below take each of their four combinations once: new-style for 1 and 3, mirrored for 2
    // and 3.
    record.iAvatarX[i] = -330 + 220 * i;
    record.iAvatarY[i] = 40 * i - 60;
    record.bAvatarNew[i] = i % 2 == 1;
    record.bMAvatar[i] = i >= 2;
  }
  ASSERT_EQ(sc().LoadScene(record).built[kKindAvatar], 4);
  h().RunFrames(1);
  std::vector<pw::Vec2> trimmed_sizes;
  for (const auto& node : stage().Nodes(kKindAvatar)) {
    const auto* image = node->GetComponent<pw::Image>();
    ASSERT_TRUE(image && image->sprite);
    // Guards the comparison: if the loaded sprites were not trimmed, both rounds would show whole
    // pictures and the sizes would agree for no reason.
    EXPECT_TRUE(image->sprite->trimmed());
    trimmed_sizes.push_back(node->size());
  }

  // The same avatars showing the whole pictures.
  stage().InitMultiItems();
  h().RunFrames(1);
  for (int i = 0; i < 4; ++i) {
    // This sprite is built straight from the bitmap, bypassing `AvatarPictureSprite`, so nothing
    // is cut off.
    auto sprite = std::make_shared<pw::Sprite>(std::make_shared<pw::Texture>(whole));
    // The mirror and style flags are handed to the stage before the picture they belong to, in the
    // same order as the record's avatars.
    stage().AddMirror(kKindAvatar, record.bMAvatar[i]);
    stage().AddAvatarNew(record.bAvatarNew[i]);
    ASSERT_TRUE(stage()
                    .LoadAvatarPicture(sprite, "SceneImage" + std::to_string(i), record.iAvatarX[i],
                                       record.iAvatarY[i])
                    .ok());
  }
  h().RunFrames(1);
  // Sizes are matched by index, so both rounds must place the avatars in the same order.
  for (std::size_t i = 0; i < trimmed_sizes.size(); ++i)
    EXPECT_EQ(stage().Nodes(kKindAvatar)[i]->size(), trimmed_sizes[i]) << i;
}

}  // namespace
}  // namespace pennywhim::testing
