#include <gtest/gtest.h>

#include "TestFiles.h"
#include "platform/resources/Resources.h"

namespace pw {
namespace {

using testing::SolidBitmap;
using testing::TestFiles;

TEST(ResourcesTest, LoadsEachKindFromThePackagedFormats) {
  Resources res(PW_CORE_FIXTURES);
  auto frame = res.LoadSprite("Demo/frame");
  ASSERT_TRUE(frame.ok()) << frame.error().message;
  EXPECT_EQ((*frame)->full_size, (Vec2{48, 48}));
  EXPECT_EQ((*frame)->border.left, 12);
  EXPECT_EQ((*frame)->border.top, 12);

  auto heart = res.LoadSprite("Demo/icons#heart");
  ASSERT_TRUE(heart.ok()) << heart.error().message;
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
  EXPECT_FALSE(res.Exists("../Demo/frame"));
}

TEST(ResourcesTest, MissingAndMalformedResourcesAreErrors) {
  TestFiles files;
  files.Write("Bad/garbage.png", "not a png");
  files.WritePng("Bad/page.png", SolidBitmap(16, 16, {255, 0, 0, 255}));
  files.WritePng("Bad/meta.png", SolidBitmap(16, 16, {255, 0, 0, 255}));
  files.Write("Bad/meta.sprite.json", R"({"border": [1, 2, 3]})");
  files.Write("Bad/json.json", R"({"Llist": [)");
  files.Write("Bad/outside.atlas.json",
              R"({"pages":["page.png"],"sprites":{"a":{"page":0,"x":8,"y":8,"w":16,"h":4}}})");
  files.Write("Bad/nopage.atlas.json", R"({"pages":["absent.png"],"sprites":{}})");
  files.Write("Bad/escape.atlas.json", R"({"pages":["../page.png"],"sprites":{}})");
  files.Write(
      "Bad/types.atlas.json",
      R"({"pages":["page.png"],"sprites":{"a":{"page":0,"x":0,"y":0,"w":4,"h":4,"border":"wide"}}})");
  files.Write("Bad/good.atlas.json",
              R"({"pages":["page.png"],"sprites":{"a":{"page":0,"x":0,"y":0,"w":4,"h":4}}})");
  files.Write("Bad/anim.anim.json", R"({"atlas":"Bad/good","frames":[{"sprite":"zzz"}]})");
  files.Write("Bad/version.json", R"({"template": 2, "root": {}})");
  files.Write("Bad/field.json", R"({"template": 1, "root": {"nmae": "Typo"}})");
  files.Write("Bad/layer.json", R"({"template": 1, "root": {"layer": "Nowhere"}})");
  files.Write("Bad/vector.json", R"({"template": 1, "root": {"position": [1, "two"]}})");

  Resources res(files.root());
  struct Case {
    const char* what;
    bool ok;
  };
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
  EXPECT_TRUE(res.LoadSprite("Bad/good#a").ok());
  EXPECT_TRUE(res.FindAudioFile("Bad/none").ok() == false);
}

TEST(ResourcesTest, UnloadUnusedFreesOnlyWhatNobodyHolds) {
  Resources res(PW_CORE_FIXTURES);
  auto white = res.LoadSprite("Demo/white");
  auto star = res.LoadSprite("Demo/icons#star");
  auto tile = res.LoadSprite("Demo/tile");
  ASSERT_TRUE(white.ok() && star.ok() && tile.ok());
  // The same load returns the cached object.
  EXPECT_EQ(res.LoadSprite("Demo/white").value().get(), white->get());
  EXPECT_EQ(res.RefCount("sprite", "Demo/white"), 1);
  EXPECT_EQ(res.RefCount("atlas", "Demo/icons"), 1);  // held through its sprite

  std::shared_ptr<const Sprite> keep_white = *white;
  std::shared_ptr<const Sprite> keep_star = *star;
  white = MakeError("released");
  star = MakeError("released");
  tile = MakeError("released");
  EXPECT_EQ(res.UnloadUnused(), 1u);  // the tile only
  EXPECT_FALSE(res.IsLoaded("sprite", "Demo/tile"));
  EXPECT_TRUE(res.IsLoaded("sprite", "Demo/white"));
  EXPECT_TRUE(res.IsLoaded("atlas", "Demo/icons"));

  keep_star.reset();
  keep_white.reset();
  EXPECT_EQ(res.UnloadUnused(), 2u);
  EXPECT_EQ(res.loaded_count(), 0u);
}

}  // namespace
}  // namespace pw
