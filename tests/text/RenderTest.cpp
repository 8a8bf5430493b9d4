/*
 * Checks the pixels that rendering produces, and the cache that keeps finished bitmaps. Most tests
 * render a short text, reduce the bitmap to the bounds of its clearly visible pixels and compare
 * these with the layout or the box. The cache is tested twice: through the engine, where repeated
 * and changed requests are counted, and on its own with made-up bitmaps of known size.
 */
#include <algorithm>

#include "tests/text/EngineFixture.h"

namespace pw::text {
namespace {

using Rendering = EngineTest;

struct Ink {
  // The bounds start inverted so that the first pixel sets all four. A blank bitmap keeps right
  // and bottom at -1 and pixels at 0.
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
  int pixels = 0;
  bool coloured = false;  // some opaque pixel that is not a shade of grey
};

Ink InkOf(const TextBitmap& b) {
  Ink ink;
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      // Four bytes a pixel, rows packed without padding, alpha last.
      const uint8_t* p = &b.pixels[(static_cast<size_t>(y) * b.width + x) * 4];
      // Less than half opaque: the faint edge of a smoothed glyph does not count as ink.
      if (p[3] < 128) continue;
      ++ink.pixels;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
      // Equal channels, a grey, give 0; the red {200, 20, 40} gives 180.
      const int spread = std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
      if (spread > 60) ink.coloured = true;
    }
  }
  return ink;
}

TEST_F(Rendering, DrawsInTheStyleColourInsideTheLineBox) {
  const Rgba colours[] = {{0, 0, 0, 255}, {200, 20, 40, 255}};
  for (const Rgba colour : colours) {
    TextStyle style = Style(0, 40);
    style.color = colour;
    const auto r = engine().Render("Hello", style);
    ASSERT_EQ(r->bitmap.width, r->layout.width());
    ASSERT_EQ(r->bitmap.height, r->layout.height());
    const Ink ink = InkOf(r->bitmap);
    ASSERT_GT(ink.pixels, 100);
    for (size_t i = 0; i < r->bitmap.pixels.size(); i += 4) {
      // Every pixel with any alpha must hold the style's colour unchanged, so coverage is in the
      // alpha alone and the colour is not premultiplied.
      if (r->bitmap.pixels[i + 3] == 0) continue;
      EXPECT_EQ(r->bitmap.pixels[i + 0], colour.r);
      EXPECT_EQ(r->bitmap.pixels[i + 1], colour.g);
      EXPECT_EQ(r->bitmap.pixels[i + 2], colour.b);
    }
    const LineBox& line = r->layout.lines()[0];
    // Glyphs need not touch the ends of their line, hence the 5 pixels of slack on both sides.
    EXPECT_LE(ink.left, line.x + 5);
    EXPECT_GE(ink.right, line.x + line.width - 5);
    EXPECT_LE(ink.bottom, line.baseline + 1);  // "Hello" has no descender
    EXPECT_GE(ink.top, line.top);
  }
}

TEST_F(Rendering, AlignmentMovesTheInk) {
  TextStyle style = Style(0, 30);
  style.horizontal = HorizontalAlign::kLeft;
  const Ink left = InkOf(engine().Render("Hi", style, {300, 60})->bitmap);
  style.horizontal = HorizontalAlign::kRight;
  const Ink right = InkOf(engine().Render("Hi", style, {300, 60})->bitmap);
  EXPECT_LT(left.right, 150);
  EXPECT_GT(right.left, 150);
  // 299 is the last column of a bitmap 300 wide.
  EXPECT_NEAR(right.right, 299, 4);
}

TEST_F(Rendering, EmojiKeepTheirColourAndSize) {
  TextStyle style = Style(0, 40);
  // With black as the text colour, any colour found comes from the emoji itself.
  style.color = {0, 0, 0, 255};
  const auto r = engine().Render("😀", style);
  const Ink ink = InkOf(r->bitmap);
  EXPECT_TRUE(ink.coloured);
  // Drawn at about the text size, not at the font's 109 pixel strike.
  EXPECT_GT(ink.right - ink.left, 30);
  EXPECT_LT(ink.right - ink.left, 60);
}

TEST_F(Rendering, ThaiMarksAndVietnameseStacksStayInsideTheBitmap) {
  for (const char* text : {"ที่นี่ กี๋ ปู่", "Ấ Ẩ Ỗ Ặ"}) {
    const auto r = engine().Render(text, Style(0, 40));
    const Ink ink = InkOf(r->bitmap);
    // Requires an empty row at the edge, since ink in row 0 could belong to a mark that was cut
    // off.
    EXPECT_GT(ink.top, 0) << text;  // the highest mark is not cut at the top edge
    EXPECT_LT(ink.bottom, r->bitmap.height - 1) << text;
  }
}

TEST_F(Rendering, CacheReturnsTheSameBitmapUntilTextOrStyleChanges) {
  // Starts from an empty cache; the counts below are then taken relative to those after the first
  // render.
  engine().ClearCache();
  const TextStyle style = Style(0, 24);
  const auto first = engine().Render("cached", style, {200, 40});
  const auto before = engine().cache_stats();
  // Compares the pointers: a hit returns the very same object, not an equal copy.
  EXPECT_EQ(engine().Render("cached", style, {200, 40}), first);
  EXPECT_EQ(engine().cache_stats().hits, before.hits + 1);

  TextStyle red = style;
  red.color = {255, 0, 0, 255};
  // Text, colour and box width each change once, giving three misses. Holding first keeps its
  // address from being used again.
  EXPECT_NE(engine().Render("cached!", style, {200, 40}), first);
  EXPECT_NE(engine().Render("cached", red, {200, 40}), first);
  EXPECT_NE(engine().Render("cached", style, {201, 40}), first);
  EXPECT_EQ(engine().cache_stats().misses, before.misses + 3);
}

TEST(TextCacheBudget, DropsLeastRecentlyUsedPastTheBudget) {
  TextCache cache(20000);
  const auto entry = [](int w) {
    auto r = std::make_shared<RenderedText>();
    r->bitmap.width = w;
    r->bitmap.height = 10;
    // 10 rows of 4 bytes a pixel: 200 wide makes 8000 bytes. Two entries take 16000, while a third
    // would make 24000 and pass the budget.
    r->bitmap.pixels.assign(static_cast<size_t>(w) * 40, 0);
    return r;
  };
  const TextStyle style;
  const std::string a = TextCache::Key("a", style, {}), b = TextCache::Key("b", style, {}),
                    c = TextCache::Key("c", style, {});
  cache.Insert(a, entry(200));  // 8000 bytes of pixels each
  cache.Insert(b, entry(200));
  // Finding an entry also renews it, which leaves b as the oldest and the one to be dropped.
  EXPECT_NE(cache.Find(a), nullptr);  // a is now the most recent
  cache.Insert(c, entry(200));
  EXPECT_EQ(cache.Find(b), nullptr);
  EXPECT_NE(cache.Find(a), nullptr);
  EXPECT_NE(cache.Find(c), nullptr);
  EXPECT_LE(cache.stats().bytes, 20000u);
  // Styles differing only in a field give different keys.
  TextStyle bigger = style;
  bigger.max_size += 1;
  EXPECT_NE(TextCache::Key("a", style, {}), TextCache::Key("a", bigger, {}));
}

}  // namespace
}  // namespace pw::text
