// Six very different avatars made through the screen's controls, in both modes and three
// languages. Each is checked for the layer rules a picture must keep (hands behind sleeves, hair
// below a hat worn in front, wings on the side chosen) and saved as a picture for a person to
// look at (build/avatar-looks/).

#include <filesystem>

#include <gtest/gtest.h>

#include "avatar/AvatarCategories.h"
#include "platform/core/Node.h"
#include "tests/avatar/AvatarFixture.h"

namespace pennywhim::testing {
namespace {

struct Item {
  int category;
  int index;
  bool mirrored = false;
};

struct Look {
  const char* name;
  std::vector<Item> items;
  std::array<int, 6> colors;
  std::vector<int> layer_switches;  // categories whose layer button is pressed once
  std::vector<int> taken_off;
  bool dark;
  int language;
  bool menu;          // the side menu open in the picture
  bool color_window;  // the colour window open
};

const Look kLooks[] = {
    {"blunt_tshirt_light_skin",
     {{6, 0}, {5, 1}, {8, 3}, {11, 2}, {14, 1}, {13, 2}, {1, 3}, {2, 1}, {0, 2}},
     {0, 4, 1, 0, 0, 0},
     {},
     {},
     false,
     0,
     false,
     false},
    {"afro_dress_dark_skin_hat_front_wings_behind",
     {{6, 3}, {5, 3}, {9, 7}, {17, 0}, {19, 2}, {14, 3}, {1, 6}, {2, 5}, {16, 1}},
     {13, 1, 2, 4, 3, 2},
     {19},
     {11},
     true,
     1,
     false,
     false},
    {"locks_jacket_skirt_mirrored",
     {{6, 2},
      {5, 2},
      {7, 1, true},
      {10, 5},
      {12, 3},
      {15, 2},
      {18, 1},
      {20, 1, true},
      {4, 1, true}},
     {8, 0, 5, -1, 1, -1},
     {15, 18},
     {},
     false,
     10,
     true,
     false},
    {"curly_hat_behind_wings_front",
     {{6, 4}, {5, 10}, {17, 4}, {19, 1}, {8, 5}, {11, 4}, {13, 1}, {14, 6}, {3, 5}},
     {5, 5, 7, 2, -1, 4},
     {11},
     {},
     true,
     0,
     false,
     true},
    {"wavy_no_pants_no_makeup",
     {{6, 5}, {5, 6}, {7, 0}, {8, 11}, {14, 0}, {1, 9}, {2, 9}, {16, 3}},
     {10, 15, 9, -1, -1, -1},
     {14},
     {11},
     false,
     1,
     true,
     false},
    {"vcut_everything_mirrored",
     {{6, 6, true},
      {5, 11, true},
      {7, 6, true},
      {9, 8, true},
      {12, 8, true},
      {17, 10, true},
      {19, 4, true},
      {20, 3, true},
      {4, 6, true},
      {18, 5},
      {15, 5}},
     {2, 10, 12, 6, 7, 8},
     {18, 16},
     {},
     true,
     10,
     false,
     true},
};

void Dress(AppRun& app, const Look& look) {
  AvatarController& a = Avatar(app);
  for (const Item& item : look.items) {
    if (a.look().bMirrorToggle != item.mirrored) a.OnClickMirror();
    Pick(app, item.category, item.index);
  }
  if (a.look().bMirrorToggle) a.OnClickMirror();
  for (int c : look.layer_switches) {
    a.OnClickCategory(c);
    a.OnClickLayer();
  }
  for (int c : look.taken_off) {
    a.OnClickCategory(c);
    a.OnClickDelete();
  }
  for (int t = 0; t < 6; ++t) {
    a.OnClickColorTab(t);
    a.OnClickColorItem(look.colors[t]);
  }
  if (look.dark != app.state().GetDarkMode()) a.OnClickDarkMode();
  a.OnClickCategory(look.items.front().category);
  if (look.color_window) a.OnClickColor();
  if (look.menu) a.side_menu().Toggle();
  app.h().RunFrames(4);
}

TEST(LooksTest, SixAvatarsKeepTheirLayersInOrder) {
  const std::filesystem::path out = std::filesystem::path(PW_TEST_OUTPUT_DIR) / "avatar-looks";
  std::filesystem::create_directories(out);
  for (const Look& look : kLooks) {
    SCOPED_TRACE(look.name);
    auto app = StartAvatarScreen();
    ASSERT_TRUE(app);
    app->state().SetLanguage(look.language);
    Dress(*app, look);
    AvatarController& a = Avatar(*app);

    // The skin of the arms and hands is drawn below every shirt, of either draw-order set.
    EXPECT_LT(Order(*app, "SR_SkinBody"), Order(*app, "GO_ShirtB"));
    EXPECT_LT(Order(*app, "SR_SkinBodyS"), Order(*app, "GO_ShirtS"));
    if (a.Worn(kCategoryHat)) {
      const bool front = Order(*app, "GO_Hat") == kHatOrderFront;
      EXPECT_EQ(front, a.ItemCode(kCategoryHat)[4] == 'U');
      for (const char* hair :
           {"GO_HairFrontB", "GO_HairFrontS", "GO_HairFrontL", "GO_HairFrontW", "GO_HairFrontA"}) {
        if (front) {
          EXPECT_LT(Order(*app, hair), Order(*app, "GO_Hat")) << hair;
        }
      }
      if (!front) {
        EXPECT_LT(Order(*app, "GO_Hat"), Order(*app, "GO_HairBackB"));
      }
    }
    if (a.Worn(kCategoryWings)) {
      EXPECT_LT(Order(*app, "GO_Wing"), Order(*app, "SR_SkinBody"));
    }
    for (const Item& item : look.items) {
      if (a.look().bMirror[item.category] != item.mirrored) {
        ADD_FAILURE() << "category " << item.category;
      }
    }
    for (int c : look.taken_off) EXPECT_FALSE(a.Worn(c)) << c;
    if (std::find(look.taken_off.begin(), look.taken_off.end(), 11) != look.taken_off.end()) {
      EXPECT_EQ(SpriteName(*app, "SR_SkinBodyL"), "BodyP");
    }
    EXPECT_TRUE(app->h().SaveScreenshot(out / (std::string(look.name) + ".png")).ok());
  }
}

}  // namespace
}  // namespace pennywhim::testing
