/*
 * Checks the resource cache from files on disk to pixels in memory. Some tests read packaged
 * fixtures, others write small pictures and JSON into a temporary root and point a Resources
 * object at it. Loads return either a shared object or an error, so a test first checks ok() and
 * then looks inside. The later tests compare a plain load with a preloaded one, then release a
 * texture's pixels and ask for them again, which must give identical bytes. Where a reference is
 * needed, a second Resources with its own cache supplies it, so releasing pixels in one cannot
 * disturb the other.
 */
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "platform/image/BitmapCut.h"
#include "platform/resources/Resources.h"
#include "platform/resources/SpriteCut.h"

namespace pw {
namespace {

using testing::SolidBitmap;
using testing::TestFiles;

// A reference is a path without its extension, and "#" separates an atlas from the sprite inside
// it. The expected numbers come from the fixtures, so the two must change together.
TEST(ResourcesTest, LoadsEachKindFromThePackagedFormats) {
  Resources res(PW_CORE_FIXTURES);
  auto frame = res.LoadSprite("Demo/frame");
  ASSERT_TRUE(frame.ok()) << frame.error().message;
  EXPECT_EQ((*frame)->full_size, (Vec2{48, 48}));
  EXPECT_EQ((*frame)->border.left, 12);
  EXPECT_EQ((*frame)->border.top, 12);

  auto heart = res.LoadSprite("Demo/icons#heart");
  ASSERT_TRUE(heart.ok()) << heart.error().message;
  // The heart keeps only 24 of its 32 columns on the page. The offset (4, 6) puts that part back
  // into the 32 x 32 whole, and layout depends on the whole size.
  EXPECT_TRUE((*heart)->trimmed());
  EXPECT_EQ((*heart)->rect.x, 32);
  EXPECT_EQ((*heart)->rect.w, 24);
  EXPECT_EQ((*heart)->offset, (Vec2{4, 6}));
  EXPECT_EQ((*heart)->full_size, (Vec2{32, 32}));

  auto anim = res.LoadAnimation("Demo/icons");
  ASSERT_TRUE(anim.ok()) << anim.error().message;
  ASSERT_EQ((*anim)->frames().size(), 2u);
  EXPECT_EQ((*anim)->frames()[1].sprite->name, "heart");
  EXPECT_FLOAT_EQ((*anim)->length(), 0.75f);

  auto table = res.LoadTable("Demo/Table");
  ASSERT_TRUE(table.ok());
  EXPECT_EQ((*table)->json()["Llist"][1]["sCode"], "B0001");

  auto screen = res.LoadTemplate("Demo/Screen");
  ASSERT_TRUE(screen.ok()) << screen.error().message;
  EXPECT_EQ(screen->get()->root().name, "Canvas");

  EXPECT_TRUE(res.Exists("Demo/frame"));
  EXPECT_TRUE(res.Exists("Demo/icons#star"));
  EXPECT_FALSE(res.Exists("Demo/nothing"));
  // A path that climbs out of the root answers false here; Exists has no error to return.
  EXPECT_FALSE(res.Exists("../Demo/frame"));
}

// Each bad file is meant to break one rule while the rest of it stays valid, so that a refusal can
// be pinned to that rule.
TEST(ResourcesTest, MissingAndMalformedResourcesAreErrors) {
  TestFiles files;
  files.Write("Bad/garbage.png", "not a png");
  files.WritePng("Bad/page.png", SolidBitmap(16, 16, {255, 0, 0, 255}));
  files.WritePng("Bad/meta.png", SolidBitmap(16, 16, {255, 0, 0, 255}));
  // The PNG beside this is sound, so only the border, with three numbers instead of four, can make
  // the sprite fail.
  files.Write("Bad/meta.sprite.json", R"({"border": [1, 2, 3]})");
  files.Write("Bad/json.json", R"({"Llist": [)");
  // The page is 16 x 16. The sprite's columns would end at 8 + 16 = 24, past the edge, while its
  // rows end at 8 + 4 = 12 and fit.
  files.Write("Bad/outside.atlas.json",
              R"({"pages":["page.png"],"sprites":{"a":{"page":0,"x":8,"y":8,"w":16,"h":4}}})");
  files.Write("Bad/nopage.atlas.json", R"({"pages":["absent.png"],"sprites":{}})");
  files.Write("Bad/escape.atlas.json", R"({"pages":["../page.png"],"sprites":{}})");
  // The same atlas as good.atlas.json below except for the border, which is text where numbers
  // belong.
  files.Write(
      "Bad/types.atlas.json",
      R"({"pages":["page.png"],"sprites":{"a":{"page":0,"x":0,"y":0,"w":4,"h":4,"border":"wide"}}})");
  // The valid counterpart: it proves that the page and this form of entry load, and it gives the
  // animation below a real atlas that lacks the sprite "zzz".
  files.Write("Bad/good.atlas.json",
              R"({"pages":["page.png"],"sprites":{"a":{"page":0,"x":0,"y":0,"w":4,"h":4}}})");
  files.Write("Bad/anim.anim.json", R"({"atlas":"Bad/good","frames":[{"sprite":"zzz"}]})");
  files.Write("Bad/version.json", R"({"template": 2, "root": {}})");
  // A misspelled key has to be an error; if it were skipped, the node would quietly keep a default
  // name.
  files.Write("Bad/field.json", R"({"template": 1, "root": {"nmae": "Typo"}})");
  files.Write("Bad/layer.json", R"({"template": 1, "root": {"layer": "Nowhere"}})");
  files.Write("Bad/vector.json", R"({"template": 1, "root": {"position": [1, "two"]}})");

  Resources res(files.root());
  struct Case {
    const char* what;
    bool ok;
  };
  // All the loads run, in order, while this array is built, and only their outcome is kept. One
  // wrong outcome therefore does not hide the others, and the text says which case it was.
  const Case cases[] = {
      {"sprite absent", res.LoadSprite("Bad/absent").ok()},
      {"sprite not a PNG", res.LoadSprite("Bad/garbage").ok()},
      {"sprite with a bad border", res.LoadSprite("Bad/meta").ok()},
      {"atlas sprite outside its page", res.LoadAtlas("Bad/outside").ok()},
      {"atlas page missing", res.LoadAtlas("Bad/nopage").ok()},
      {"atlas page outside the folder", res.LoadAtlas("Bad/escape").ok()},
      {"atlas field of the wrong type", res.LoadAtlas("Bad/types").ok()},
      {"atlas sprite name absent", res.LoadSprite("Bad/good#b").ok()},
      {"animation frame not in atlas", res.LoadAnimation("Bad/anim").ok()},
      {"table malformed", res.LoadTable("Bad/json").ok()},
      {"template version", res.LoadTemplate("Bad/version").ok()},
      {"template unknown field", res.LoadTemplate("Bad/field").ok()},
      {"template unknown layer", res.LoadTemplate("Bad/layer").ok()},
      {"template vector", res.LoadTemplate("Bad/vector").ok()},
      {"path climbing out", res.LoadTable("../outside").ok()},
      {"absolute path", res.LoadTable("/etc/passwd").ok()},
      {"empty segment", res.LoadTable("Bad//json").ok()},
  };
  for (const auto& c : cases) EXPECT_FALSE(c.ok) << c.what;
  // The same cache still serves a good sprite after all the failures above.
  EXPECT_TRUE(res.LoadSprite("Bad/good#a").ok());
  EXPECT_TRUE(res.FindAudioFile("Bad/none").ok() == false);
}

TEST(ResourcesTest, UnloadUnusedFreesOnlyWhatNobodyHolds) {
  Resources res(PW_CORE_FIXTURES);
  // Each result object owns a shared pointer, so these variables themselves count as holders until
  // they are overwritten.
  auto white = res.LoadSprite("Demo/white");
  auto star = res.LoadSprite("Demo/icons#star");
  auto tile = res.LoadSprite("Demo/tile");
  ASSERT_TRUE(white.ok() && star.ok() && tile.ok());
  // The same load returns the cached object.
  EXPECT_EQ(res.LoadSprite("Demo/white").value().get(), white->get());
  // The count leaves out the cache's own hold: the only outside owner is the variable above, as
  // the temporary from the previous check is already gone.
  EXPECT_EQ(res.RefCount("sprite", "Demo/white"), 1);
  EXPECT_EQ(res.RefCount("atlas", "Demo/icons"), 1);  // held through its sprite

  // The copies must be taken before the results are overwritten. Assigning an error drops the
  // pointer a result held, which leaves the tile with no holder.
  std::shared_ptr<const Sprite> keep_white = *white;
  std::shared_ptr<const Sprite> keep_star = *star;
  white = MakeError("released");
  star = MakeError("released");
  tile = MakeError("released");
  EXPECT_EQ(res.UnloadUnused(), 1u);  // the tile only
  EXPECT_FALSE(res.IsLoaded("sprite", "Demo/tile"));
  EXPECT_TRUE(res.IsLoaded("sprite", "Demo/white"));
  EXPECT_TRUE(res.IsLoaded("atlas", "Demo/icons"));

  // Two entries go: the white sprite and the icons atlas. The star has no entry of its own, since
  // it lives in its atlas and kept that alive until now.
  keep_star.reset();
  keep_white.reset();
  EXPECT_EQ(res.UnloadUnused(), 2u);
  EXPECT_EQ(res.loaded_count(), 0u);
}

TEST(ResourcesTest, PreloadLoadsWhatEachLoadWouldAndLeavesFailuresToThem) {
  TestFiles files;
  files.WritePng("P/page.png", SolidBitmap(16, 16, {0, 0, 255, 255}));
  files.Write("P/bad.atlas.json", R"({"pages":["absent.png"],"sprites":{}})");
  Resources plain(PW_CORE_FIXTURES);
  Resources res(PW_CORE_FIXTURES);
  const ResourceRef wanted[] = {
      {ResourceKind::Sprite, "Demo/white"},       {ResourceKind::Sprite, "Demo/icons#heart"},
      {ResourceKind::Animation, "Demo/icons"},    {ResourceKind::Atlas, "Demo/icons"},
      {ResourceKind::Sprite, "Demo/absent"},      {ResourceKind::Atlas, "Demo/absent"},
      {ResourceKind::Animation, "../Demo/icons"},
  };
  // Counts the requests that succeeded, not the files: the heart, the animation and the atlas all
  // lead to Demo/icons, and with the white sprite they make 4. The two absent names and the
  // climbing path add nothing.
  EXPECT_EQ(res.Preload(wanted, 3), 4u);
  EXPECT_TRUE(res.IsLoaded("sprite", "Demo/white"));
  EXPECT_TRUE(res.IsLoaded("atlas", "Demo/icons"));
  EXPECT_TRUE(res.IsLoaded("anim", "Demo/icons"));
  EXPECT_FALSE(res.LoadSprite("Demo/absent").ok());

  // The same pixels as a load of its own, and the same ones again once the CPU copy is let go.
  for (const char* ref : {"Demo/white", "Demo/icons#heart"}) {
    auto a = plain.LoadSprite(ref);
    auto b = res.LoadSprite(ref);
    ASSERT_TRUE(a.ok() && b.ok()) << ref;
    // A reference into the texture of the other cache. It stays valid through the release below
    // because only the preloaded copy lets its pixels go.
    const Bitmap& expected = (*a)->texture->pixels();
    // Without this, two empty pixel buffers would compare equal and the check would prove nothing.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ((*b)->texture->pixels().data(), expected.data()) << ref;
    (*b)->texture->ReleasePixels();
    EXPECT_FALSE((*b)->texture->holds_pixels()) << ref;
    auto again = (*b)->texture->CopyPixels();
    ASSERT_TRUE(again.ok()) << ref;
    EXPECT_EQ(again->data(), expected.data()) << ref;
    // The size is still known after the pixels were released.
    EXPECT_EQ((*b)->texture->width(), expected.width()) << ref;
  }

  // A failing atlas in the list costs nothing else; its own load still says why.
  Resources other(files.root());
  const ResourceRef mixed[] = {{ResourceKind::Atlas, "P/bad"}, {ResourceKind::Sprite, "P/page"}};
  EXPECT_EQ(other.Preload(mixed), 1u);
  auto bad = other.LoadAtlas("P/bad");
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.error().message.find("absent.png"), std::string::npos) << bad.error().message;
}

// A cut (LoadSpriteCut, an animation frame) holds a texture of its sprite's own pixels, the same
// ones the atlas page holds there, with the sprite's trim, border and pivot, and makes the same
// pixels again once the renderer took them; a frame shown twice is one cut. Preloaded or not.
TEST(ResourcesTest, CutsAndAnimationFramesHoldTheirOwnPixelsOfThePage) {
  TestFiles files;
  Bitmap page(20, 12);
  // The largest values are 19 * 12 = 228 and 11 * 20 = 220, so no byte wraps and every pixel
  // starts out different. A crop taken one pixel off would show.
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      page.SetPixel(x, y,
                    {static_cast<std::uint8_t>(x * 12), static_cast<std::uint8_t>(y * 20),
                     static_cast<std::uint8_t>(x + y), 255});
  // A pose drawn twice on the sheet: "c" holds the pixels of "a".
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) page.SetPixel(12 + x, y, page.Pixel(2 + x, 1 + y));
  files.WritePng("C/page.png", page);
  // "a" and "c" have equal pixels but sit at (1, 2) and (3, 0) inside their 8 x 8 wholes, so they
  // may share a texture but not a sprite.
  files.Write("C/sheet.atlas.json", R"({"pages":["page.png"],"sprites":{
      "a":{"page":0,"x":2,"y":1,"w":5,"h":4,"offsetX":1,"offsetY":2,"width":8,"height":8,
           "border":[1,1,1,1],"pivot":[0.25,0.75]},
      "b":{"page":0,"x":10,"y":6,"w":9,"h":6},
      "c":{"page":0,"x":12,"y":0,"w":5,"h":4,"offsetX":3,"offsetY":0,"width":8,"height":8}}})");
  files.Write(
      "C/walk.anim.json",
      R"({"atlas":"C/sheet","frames":[{"sprite":"a"},{"sprite":"b"},{"sprite":"a"},{"sprite":"c"}]})");
  Resources whole(files.root());
  // An ASSERT that fails in here leaves only the lambda; the test goes on with the next cut.
  auto expect_cut = [&](const Sprite& cut, const std::string& name, const char* how) {
    SCOPED_TRACE(std::string(how) + " " + name);
    auto original = whole.LoadSprite("C/sheet#" + name);
    ASSERT_TRUE(original.ok()) << original.error().message;
    const Sprite& o = **original;
    // Cropped from the bitmap in memory rather than from a loaded page, so the expected bytes do
    // not depend on the loader. For "a" this is 5 x 4 pixels from (2, 1).
    const Bitmap expected = CropBitmap(page, o.rect.x, o.rect.y, o.rect.w, o.rect.h);
    EXPECT_NE(cut.texture, o.texture);
    EXPECT_EQ(cut.texture->width(), o.rect.w);
    EXPECT_EQ(cut.texture->height(), o.rect.h);
    // The rectangle is counted in the cut's own texture, so it starts at zero wherever the sprite
    // lay on the page.
    EXPECT_EQ(cut.rect.x, 0);
    EXPECT_EQ(cut.rect.y, 0);
    EXPECT_EQ(cut.rect.w, o.rect.w);
    EXPECT_EQ(cut.rect.h, o.rect.h);
    EXPECT_EQ(cut.name, o.name);
    EXPECT_EQ(cut.offset, o.offset);
    EXPECT_EQ(cut.full_size, o.full_size);
    EXPECT_EQ(cut.pivot, o.pivot);
    EXPECT_EQ(cut.border.left, o.border.left);
    auto held = cut.texture->CopyPixels();
    ASSERT_TRUE(held.ok());
    EXPECT_EQ(held->data(), expected.data());
    // Frames "a" and "c" share a texture, so by the time "c" is checked its pixels have already
    // been released once.
    cut.texture->ReleasePixels();
    auto again = cut.texture->CopyPixels();
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->data(), expected.data());
  };
  for (bool preload : {false, true}) {
    const char* how = preload ? "preloaded" : "loaded";
    Resources res(files.root());
    if (preload) {
      const ResourceRef wanted[] = {{ResourceKind::Animation, "C/walk"},
                                    {ResourceKind::SpriteCut, "C/sheet#b"},
                                    {ResourceKind::SpriteCut, "C/sheet#zzz"}};
      // The animation and "b" succeed; "zzz" is not in the sheet and is left out of the count.
      EXPECT_EQ(res.Preload(wanted), 2u) << how;
    }
    auto anim = res.LoadAnimation("C/walk");
    ASSERT_TRUE(anim.ok()) << anim.error().message;
    const auto& frames = (*anim)->frames();
    ASSERT_EQ(frames.size(), 4u);
    // Equal pointers: the repeated frame is the same sprite object, not an equal copy.
    EXPECT_EQ(frames[0].sprite, frames[2].sprite) << how;
    // The same pixels elsewhere on the sheet: one texture, each frame at its own place.
    EXPECT_EQ(frames[3].sprite->texture, frames[0].sprite->texture) << how;
    // Guards against sharing too much: "b" has other pixels and needs its own texture.
    EXPECT_NE(frames[3].sprite->texture, frames[1].sprite->texture) << how;
    expect_cut(*frames[0].sprite, "a", how);
    expect_cut(*frames[1].sprite, "b", how);
    expect_cut(*frames[3].sprite, "c", how);
    auto cut = res.LoadSpriteCut("C/sheet#b");
    ASSERT_TRUE(cut.ok()) << cut.error().message;
    expect_cut(**cut, "b", how);
    // No page was decoded whole for any of it.
    for (const auto& p : (*anim)->atlas()->pages()) EXPECT_FALSE(p->holds_pixels()) << how;
  }
  Resources res(files.root());
  // In turn: a name the sheet lacks, an atlas that does not exist, no sprite name at all, and a
  // path out of the root.
  for (const char* bad : {"C/sheet#zzz", "C/none#a", "C/sheet", "../C/sheet#a"})
    EXPECT_FALSE(res.LoadSpriteCut(bad).ok()) << bad;
}

// A picture's ink (LoadSpriteInk) is the sprite CutSpriteToInk makes of the whole picture: the
// same pixels at the same place inside the whole size, with its meta; made again once the
// renderer took them. Preloaded or not; a picture without ink keeps one transparent pixel.
TEST(ResourcesTest, APicturesInkKeepsItsPlaceInsideTheWholePicture) {
  TestFiles files;
  Bitmap picture(12, 10);
  // The ink covers columns 3 to 8 and rows 2 to 6, a 6 x 5 part at (3, 2). Column 3 has an alpha
  // of just 1, so the offset checked at the end shows that even the faintest pixel counts as ink.
  for (int y = 2; y < 7; ++y)
    for (int x = 3; x < 9; ++x)
      picture.SetPixel(x, y,
                       {static_cast<std::uint8_t>(x * 20), static_cast<std::uint8_t>(y * 30), 9,
                        static_cast<std::uint8_t>(x == 3 ? 1 : 200)});
  files.WritePng("I/bubble.png", picture);
  files.Write("I/bubble.sprite.json", R"({"pivot": [0.5, 0.2]})");
  // The colour is set but alpha is 0, so this picture has no ink: alpha decides, not colour.
  files.WritePng("I/empty.png", SolidBitmap(6, 4, {10, 20, 30, 0}));
  Resources whole(files.root());
  for (bool preload : {false, true}) {
    Resources res(files.root());
    if (preload) {
      const ResourceRef wanted[] = {{ResourceKind::SpriteInk, "I/bubble"},
                                    {ResourceKind::SpriteInk, "I/empty"},
                                    {ResourceKind::SpriteInk, "I/absent"}};
      EXPECT_EQ(res.Preload(wanted), 2u);
    }
    for (const char* path : {"I/bubble", "I/empty"}) {
      SCOPED_TRACE(std::string(path) + (preload ? " preloaded" : " loaded"));
      auto ink = res.LoadSpriteInk(path);
      auto all = whole.LoadSprite(path);
      ASSERT_TRUE(ink.ok() && all.ok());
      auto pixels = (*all)->texture->CopyPixels();
      ASSERT_TRUE(pixels.ok());
      // Built from the whole picture of the other cache, and it holds its own texture, so it still
      // has its pixels after the loaded ink releases them.
      auto expected = CutSpriteToInk(**all, *pixels);
      const Sprite& got = **ink;
      EXPECT_EQ(got.rect.w, expected->rect.w);
      EXPECT_EQ(got.rect.h, expected->rect.h);
      EXPECT_EQ(got.rect.x, 0);
      EXPECT_EQ(got.offset, expected->offset);
      EXPECT_EQ(got.full_size, expected->full_size);
      EXPECT_EQ(got.pivot, expected->pivot);
      EXPECT_EQ(got.texture->pixels().data(), expected->texture->pixels().data());
      got.texture->ReleasePixels();
      auto again = got.texture->CopyPixels();
      ASSERT_TRUE(again.ok());
      EXPECT_EQ(again->data(), expected->texture->pixels().data());
    }
    EXPECT_EQ((*res.LoadSpriteInk("I/bubble"))->offset, (Vec2{3, 2}));
    EXPECT_EQ((*res.LoadSpriteInk("I/empty"))->texture->width(), 1);
  }
  Resources res(files.root());
  for (const char* bad : {"I/absent", "../I/bubble", "I/bubble#a"})
    EXPECT_FALSE(res.LoadSpriteInk(bad).ok()) << bad;
}

}  // namespace
}  // namespace pw
