// Colours on the real rig and palettes: which entries tint which nodes, make-up none, the colour
// window's tabs and marks, and indexes that a palette does not have.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "catalog/ScrollerController.h"
#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/widgets/ScrollView.h"
#include "tests/avatar/AvatarFixture.h"

namespace pennywhim::testing {
namespace {

// One row clicks `choice` on colour tab `tab` and names a node that must then carry palette entry
// `entry`. The tab number doubles as the palette number when the expected colour is looked up.
struct TintCase {
  int tab;
  int choice;
  const char* node;
  int entry;
};

// The expected entry is the choice times the length of its run, plus the node's offset in that
// run. The rows have runs of two for tabs 0 and 4, four for tabs 1 and 2, and one for tabs 3 and
// 5. For example, hair choice 2 starts at 2 * 4 = 8, and GO_HairFrontW at offset 3 gets entry 11.
TEST(ColorTest, AChoiceTintsItsNodesWithItsRunOfEntries) {
  const TintCase cases[] = {
      {0, 3, "SR_SkinFace", 6},    {0, 3, "SR_SkinBody", 6},   {0, 3, "SR_SkinFaceS", 7},
      {0, 3, "SR_SkinBodyS", 7},   {1, 2, "GO_HairFrontB", 8}, {1, 2, "GO_HairBackB", 8},
      {1, 2, "GO_HairAddB", 8},    {1, 2, "GO_HairFrontS", 9}, {1, 2, "GO_HairAddL", 10},
      {1, 2, "GO_HairFrontW", 11}, {2, 5, "GO_EyeB", 20},      {2, 5, "GO_EyeS", 21},
      {2, 5, "GO_EyeT", 22},       {2, 5, "GO_EyeK", 23},      {3, 4, "GO_EyeM", 4},
      {4, 2, "GO_FaceM", 4},       {4, 2, "GO_FaceU", 5},      {5, 6, "GO_MouthM", 6}};
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  AvatarController& a = Avatar(*app);
  for (const TintCase& c : cases) {
    SCOPED_TRACE(c.node);
    a.OnClickColorTab(c.tab);
    a.OnClickColorItem(c.choice);
    EXPECT_EQ(a.look().ColorIndex(c.tab), c.choice);
    EXPECT_EQ(Tint(*app, c.node), PaletteEntry(*app, c.tab, c.entry));
  }
  // Hair accessories and the lower body keep their own colours.
  for (const char* n : {"GO_HairFrontA", "GO_HairBackA", "GO_HairAddA", "SR_SkinBodyL"}) {
    EXPECT_EQ(Tint(*app, n), pw::Color::White()) << n;
  }
}

TEST(ColorTest, TheSkinColourRetintsAWornShirtsSkinPartsOnly) {
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  AvatarController& a = Avatar(*app);
  Pick(*app, 10, 0);  // no skin parts
  const pw::Color before = Tint(*app, "GO_ShirtH");
  a.OnClickColorTab(0);
  a.OnClickColorItem(3);
  EXPECT_EQ(Tint(*app, "GO_ShirtH"), before) << "a hidden skin part is not touched";
  Pick(*app, 10, 5);  // K005D has skin parts
  // Tab 0 is still the selected one, so this click is a skin choice: 5 * 2 gives entry 10 for
  // GO_ShirtH and 11 for GO_ShirtS.
  a.OnClickColorItem(5);
  EXPECT_EQ(Tint(*app, "GO_ShirtH"), PaletteEntry(*app, 0, 10));
  EXPECT_EQ(Tint(*app, "GO_ShirtS"), PaletteEntry(*app, 0, 11));
}

// None is stored as index -1 in the look rather than as a hidden flag on the nodes, which is why
// putting on another face must not bring the layers back.
TEST(ColorTest, MakeUpNoneHidesItsLayersUntilAColourIsChosenAgain) {
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  AvatarController& a = Avatar(*app);
  Pick(*app, 3, 0);  // D000: "M" and "U"
  ASSERT_TRUE(Shown(*app, "GO_FaceM"));
  ASSERT_TRUE(Shown(*app, "GO_FaceU"));
  a.OnClickColorTab(4);
  a.OnClickColorItem(-1);
  EXPECT_EQ(a.look().iColorFaceMIndex, -1);
  EXPECT_FALSE(Shown(*app, "GO_FaceM"));
  EXPECT_FALSE(Shown(*app, "GO_FaceU"));
  Pick(*app, 3, 2);
  EXPECT_FALSE(Shown(*app, "GO_FaceM")) << "none stays none while items are put on";
  a.OnClickColorItem(1);
  EXPECT_TRUE(Shown(*app, "GO_FaceM"));
  EXPECT_TRUE(Shown(*app, "GO_FaceU"));
  // The face picked while the make-up was none still counts: the layer comes back with the sprite
  // of item 2, not of item 0 worn when it was hidden.
  EXPECT_EQ(SpriteName(*app, "GO_FaceU"), "D002U");

  struct Case {
    int tab;
    int category;
    int index;
    const char* layer;
  };
  for (const Case& c : {Case{3, 1, 2, "GO_EyeM"}, Case{5, 2, 0, "GO_MouthM"}}) {
    SCOPED_TRACE(c.layer);
    Pick(*app, c.category, c.index);
    // The layer has to be showing first, or the check after choosing none would pass without the
    // click having done anything.
    ASSERT_TRUE(Shown(*app, c.layer));
    a.OnClickColorTab(c.tab);
    a.OnClickColorItem(-1);
    EXPECT_FALSE(Shown(*app, c.layer));
    a.OnClickColorItem(2);
    EXPECT_TRUE(Shown(*app, c.layer));
  }
}

TEST(ColorTest, FaceMakeUpShowsTheSecondLayerOfAFaceWithoutTheFirst) {
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  AvatarController& a = Avatar(*app);
  Pick(*app, 3, 1);  // D001: "M", no "U"
  EXPECT_TRUE(Shown(*app, "GO_FaceM"));
  EXPECT_FALSE(Shown(*app, "GO_FaceU"));
  Pick(*app, 3, 3);  // D003: neither
  EXPECT_FALSE(Shown(*app, "GO_FaceM"));
  a.OnClickColorTab(4);
  a.OnClickColorItem(2);
  EXPECT_FALSE(Shown(*app, "GO_FaceM")) << "a missing make-up sprite leaves its layer hidden";
  EXPECT_EQ(a.look().iColorFaceMIndex, 2) << "the choice is kept for the next face";
  Pick(*app, 3, 0);
  EXPECT_TRUE(Shown(*app, "GO_FaceM"));
  // Choice 2 was made while no face layer could show it; the next face with an "M" sprite takes it
  // up, at entry 2 * 2 = 4.
  EXPECT_EQ(Tint(*app, "GO_FaceM"), PaletteEntry(*app, 4, 4));
}

// Writes indexes straight into the look, past the colour buttons, and lets LoadColors put them
// right. An index outside the palette is stored back as 0. The last row is the exception: -1 means
// none for make-up palette 3, so it stays and hides the layer, while the same -1 for skin palette
// 0 becomes 0.
TEST(ColorTest, IndexesOutsideAPaletteTintWithTheFirstChoice) {
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  AvatarController& a = Avatar(*app);
  Pick(*app, 1, 1);
  Pick(*app, 2, 0);
  struct Case {
    int palette;
    int index;
    int stored;  // as the look keeps it afterwards
    const char* node;
  };
  const Case cases[] = {{0, 14, 0, "SR_SkinFace"},    {0, -1, 0, "SR_SkinBody"},
                        {1, 999, 0, "GO_HairFrontW"}, {2, -7, 0, "GO_EyeB"},
                        {3, 10, 0, "GO_EyeM"},        {5, -2, 0, "GO_MouthM"},
                        {3, -1, -1, "GO_EyeM"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.node) + " " + std::to_string(c.index));
    // ColorIndex gives a reference into the look. Setting all six to a valid choice first keeps
    // one row's bad index or none from carrying over into the next.
    for (int p = 0; p < 6; ++p) a.look().ColorIndex(p) = 1;
    a.look().ColorIndex(c.palette) = c.index;
    a.LoadColors();
    EXPECT_EQ(a.look().ColorIndex(c.palette), c.stored);
    if (c.stored == -1) {
      EXPECT_FALSE(Shown(*app, c.node));
    } else {
      // GO_HairFrontW is the fourth node colour in hair's run of four, so the first choice gives
      // it entry 3; the other nodes listed lead their runs and get entry 0.
      const int entry = std::string(c.node) == "GO_HairFrontW" ? 3 : 0;
      EXPECT_TRUE(Shown(*app, c.node));
      EXPECT_EQ(Tint(*app, c.node), PaletteEntry(*app, c.palette, entry));
    }
  }
}

// Colours are chosen while the window is still closed, so the marks seen after opening must come
// from the stored look. Tab 3's list begins with the none button, which puts -1 at position 0; tab
// 1's list has choice 9 at position 9.
TEST(ColorTest, TheWindowMarksTheStoredColourAndAShownTabScrollsBack) {
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  AvatarController& a = Avatar(*app);
  a.OnClickColorTab(3);
  a.OnClickColorItem(-1);
  a.OnClickColorTab(1);
  a.OnClickColorItem(9);
  a.OnClickColorTab(3);
  EXPECT_FALSE(a.bColorToggle);
  a.OnClickColor();
  ASSERT_TRUE(a.bColorToggle);
  ASSERT_TRUE(a.GO_WindowColor->active_self());
  app->h().RunFrames(3);
  ScrollerController* eyeM = a.ColorList(3);
  ASSERT_TRUE(eyeM->GetInit());
  ASSERT_TRUE(eyeM->list().data()[0].Selected()) << "the none button carries the mark";
  EXPECT_EQ(eyeM->list().data()[0].iIndex, -1);

  a.OnClickColorTab(1);
  app->h().RunFrames(3);
  EXPECT_TRUE(a.ColorList(1)->list().data()[9].Selected());
  for (int t = 0; t < 6; ++t) {
    EXPECT_EQ(ImageSprite(a.Img_ColorTab[t].get()), t == 1 ? "084" : "083");
    EXPECT_EQ(ImageSprite(a.Img_ColorIcon[t].get()), ColorTabIcon(t, t == 1));
    EXPECT_EQ(a.GO_CategoryColor[t]->active_self(), t == 1);
  }
  pw::ScrollView* view = a.SR_Color();
  ASSERT_EQ(view, a.GO_CategoryColor[1]->GetComponent<pw::ScrollView>());
  // Clicking the tab that is already selected glides its list back to the start. The range checked
  // after 6 frames shows it is under way, neither jumped nor still at 0.8; after 16 frames in all
  // it must rest at exactly 0.
  view->SetNormalizedPosition({0.8f, 0});
  ASSERT_GT(view->normalized_position().x, 0.5f);
  a.OnClickColorTab(1);
  app->h().RunFrames(6);  // 0.1 s
  EXPECT_GT(view->normalized_position().x, 0.1f);
  EXPECT_LT(view->normalized_position().x, 0.7f);
  app->h().RunFrames(10);
  EXPECT_EQ(view->normalized_position().x, 0);
  EXPECT_EQ(a.iColorTab, 1);
  EXPECT_EQ(ImageSprite(a.Img_ColorIcon[1].get()), "074") << "the tab stays selected";

  a.OnClickColor();
  EXPECT_FALSE(a.GO_WindowColor->active_self());
}

// The colour window is taller than the item list it lies over: while it is open the avatar's
// legs and the undo, redo and dice buttons stay out from under it, and go back when it closes.
TEST(ColorTest, TheOpenWindowLeavesTheLegsAndTheStepButtonsInReach) {
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  AvatarController& a = Avatar(*app);
  pw::Node* root = app->h().engine().screens().current_root();
  pw::Node* undo = root->FindInSubtree("GO_ButtonUndo");
  pw::Node* redo = root->FindInSubtree("GO_ButtonRedo");
  pw::Node* dice = root->FindInSubtree("GO_ButtonDice");
  ASSERT_TRUE(undo && redo && dice);
  // World y grows upwards, so a rect's `y` is its lower edge and `top()` its upper one.
  auto world_rect = [](const pw::Node& n) { return n.WorldTransform().ApplyRect(n.LocalRect()); };
  // The lowest point the avatar draws: its shown pictures.
  auto feet = [&] {
    float lowest = 1e9f;
    std::vector<pw::Node*> stack = {a.GO_Avatar()};
    while (!stack.empty()) {
      pw::Node* n = stack.back();
      stack.pop_back();
      // Skipping an inactive node before its children are pushed leaves out its whole subtree, so
      // items not worn cannot lower the result.
      if (!n->active_in_hierarchy()) continue;
      if (auto* image = n->GetComponent<pw::Image>(); image && image->sprite)
        lowest = std::min(lowest, world_rect(*n).y);
      for (const auto& c : n->children()) stack.push_back(c.get());
    }
    return lowest;
  };
  // Taken before the window opens, as the places everything must return to exactly.
  const pw::Vec3 homes[] = {a.GO_Avatar()->LocalPosition(), undo->LocalPosition(),
                            redo->LocalPosition(), dice->LocalPosition()};
  a.OnClickColor();
  app->h().RunFrames(30);
  ASSERT_TRUE(a.GO_WindowColor->active_in_hierarchy());
  const float top = world_rect(*a.GO_WindowColor).top();
  EXPECT_GE(feet(), top) << "the legs show above the window";
  for (pw::Node* button : {undo, redo, dice}) {
    SCOPED_TRACE(button->name());
    EXPECT_GE(world_rect(*button).y, top);
    // Being above the window's edge is not enough: the tap must also reach the button while the
    // window is open.
    EXPECT_TRUE(app->Tap(button));
    app->h().RunFrames(2);
  }
  a.OnClickColor();
  app->h().RunFrames(2);
  const pw::Vec3 now[] = {a.GO_Avatar()->LocalPosition(), undo->LocalPosition(),
                          redo->LocalPosition(), dice->LocalPosition()};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(now[i], homes[i]) << i;
}

}  // namespace
}  // namespace pennywhim::testing
