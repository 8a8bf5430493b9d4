// What the scene stage shows behind its things: backgrounds of each kind and preset themes.

#include <string>

#include <gtest/gtest.h>

#include "catalog/ArtPaths.h"
#include "catalog/HtmlColor.h"
#include "catalog/ItemCodes.h"
#include "platform/animation/Animator.h"
#include "platform/core/Image.h"
#include "tests/scene/StageFixture.h"

namespace pennywhim::testing {
namespace {

enum class Kind { Colour, Picture, Animation };

// The colour test comes first, so a colour code is never looked up as an animation.
Kind KindOf(const std::string& code) {
  if (IsColorCode(code)) return Kind::Colour;
  return SceneCodeIsAnimated(code) ? Kind::Animation : Kind::Picture;
}

// Enters with the store as it is and looks at the backdrop through the nodes that draw it.
class BackdropTest : public StageTest {
 public:
  void SetUp() override { Enter(); }
  SceneBackground& bd() { return *sc().Backdrop(); }
  pw::Node* background() { return bd().GO_Background(); }
  pw::Image* image() { return background()->GetComponent<pw::Image>(); }
  // The animator's presence alone proves nothing: it must also be enabled and have an animation to
  // play.
  bool Animating() {
    auto* a = background()->GetComponent<pw::Animator>();
    return a && a->enabled() && a->animation();
  }
  // The first background row of each kind.
  int RowOf(Kind kind) {
    // Catalogue 5 is the list of backgrounds. A kind without a row gives -1, which callers must
    // check before using it as an index.
    const auto& rows = sc().catalogues()[5].Llist;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
      if (KindOf(rows[i].sCode) == kind) return i;
    }
    return -1;
  }
  const std::string& CodeOf(int row) { return sc().catalogues()[5].Llist[row].sCode; }
};

TEST_F(BackdropTest, EntryShowsAndRecordsBackgroundZero) {
  EXPECT_EQ(sc().GetBackgroundIndex(), 0);
  EXPECT_EQ(sc().GetPresetIndex(), -1);
  ASSERT_TRUE(image()->sprite);
  // Makes sure that the next check applies, since a still image's name is expected only for a
  // picture.
  EXPECT_EQ(KindOf(CodeOf(0)), Kind::Picture);
  EXPECT_EQ(image()->sprite->name, SceneStillImage('G', CodeOf(0)));
}

TEST_F(BackdropTest, EveryKindOfBackgroundDrawsItsWay) {
  // Animation comes both first and last, so the test covers leaving an animation for a colour as
  // well as starting one again after a picture.
  for (Kind kind : {Kind::Animation, Kind::Colour, Kind::Picture, Kind::Animation}) {
    const int row = RowOf(kind);
    ASSERT_GE(row, 0) << "the catalogue has every kind";
    SCOPED_TRACE(CodeOf(row));
    sc().OnClickBackground(row);
    h().RunFrames(2);
    EXPECT_EQ(sc().GetBackgroundIndex(), row);
    EXPECT_EQ(Animating(), kind == Kind::Animation);
    ASSERT_TRUE(image()->sprite);
    switch (kind) {
      case Kind::Colour: {
        EXPECT_EQ(image()->mode, pw::ImageMode::Filled);
        const Rgba8 c = ParseHtmlColor(CodeOf(row));
        EXPECT_EQ(image()->color, pw::Color::FromBytes(c.r, c.g, c.b, c.a));
        EXPECT_EQ(bd().C_Background(), image()->color);
        break;
      }
      case Kind::Picture:
        EXPECT_EQ(image()->mode, pw::ImageMode::Tiled);
        // The colour row before this one tinted the same image, so the tint has to be set back to
        // white or the picture would be drawn in that colour.
        EXPECT_EQ(image()->color, pw::Color::White());
        EXPECT_EQ(image()->sprite->name, SceneStillImage('G', CodeOf(row)));
        break;
      case Kind::Animation:
        EXPECT_EQ(image()->mode, pw::ImageMode::Tiled);
        EXPECT_EQ(image()->color, pw::Color::White());
        // Only the start of the name is compared, because which frame is showing depends on the
        // time passed.
        EXPECT_TRUE(image()->sprite->name.starts_with(CodeOf(row))) << image()->sprite->name;
        break;
    }
  }
}

// Preset and background exclude each other: while one has an index, the other's is -1. The
// background node is only switched off under a preset, but a preset's node is destroyed when it is
// replaced.
TEST_F(BackdropTest, PresetReplacesTheBackgroundAndABackgroundEndsThePreset) {
  ASSERT_TRUE(sc().ApplyPreset(1).ok());
  // Kept as a NodeRef so that the test can ask later whether the node is gone.
  pw::NodeRef first = bd().GO_Preset();
  ASSERT_TRUE(first);
  EXPECT_FALSE(background()->active_self());
  EXPECT_EQ(first->sibling_index(), 0);
  EXPECT_EQ(sc().GetPresetIndex(), 1);
  EXPECT_EQ(sc().GetBackgroundIndex(), -1);

  // The same preset again: a fresh node in place of the old one.
  sc().OnClickPreset(1);
  // The old node is looked at only after a frame has run.
  h().RunFrames(1);
  ASSERT_TRUE(bd().GO_Preset());
  EXPECT_TRUE(first.expired());
  EXPECT_EQ(bd().GO_Preset()->parent()->children().size(), 2u) << "one preset, one background";

  const int colour = RowOf(Kind::Colour);
  pw::NodeRef second = bd().GO_Preset();
  sc().OnClickBackground(colour);
  h().RunFrames(1);
  EXPECT_TRUE(second.expired());
  EXPECT_FALSE(bd().GO_Preset());
  EXPECT_TRUE(background()->active_self());
  EXPECT_EQ(sc().GetPresetIndex(), -1);
  EXPECT_EQ(sc().GetBackgroundIndex(), colour);
}

TEST_F(BackdropTest, AFailedPickLeavesTheBackdropAsItWas) {
  ASSERT_TRUE(sc().ApplyPreset(2).ok());
  EXPECT_FALSE(sc().ApplyPreset(9999).ok());
  // The count is one past the last valid index, so this is the smallest index that must fail.
  EXPECT_FALSE(sc().ApplyBackground(bd().background_count()).ok());
  EXPECT_EQ(sc().GetPresetIndex(), 2);
  EXPECT_TRUE(bd().GO_Preset());
}

// A preset other than -1 decides alone: -5 with background 3 falls back to background zero
// although 3 could be shown. With preset -1 the background counts, and -1, -7 and one past the end
// all fall back.
TEST_F(BackdropTest, SavedChoicesThatCannotBeShownFallBackToBackgroundZero) {
  struct Case {
    int preset, background;
    bool shown;
    int preset_after, background_after;
  };
  const int past = bd().background_count();
  for (const Case& c :
       {Case{-1, -1, false, -1, 0}, Case{-1, past, false, -1, 0}, Case{-1, -7, false, -1, 0},
        Case{9999, -1, false, -1, 0}, Case{-5, 3, false, -1, 0}, Case{3, -1, true, 3, -1},
        Case{-1, 2, true, -1, 2}}) {
    SCOPED_TRACE(::testing::Message() << c.preset << ", " << c.background);
    ASSERT_TRUE(sc().ApplyPreset(1).ok());  // start from something else
    // The result tells whether the saved choice itself is shown, so it is false when background
    // zero took its place.
    EXPECT_EQ(sc().ApplySavedBackdrop(c.preset, c.background), c.shown);
    EXPECT_EQ(sc().GetPresetIndex(), c.preset_after);
    EXPECT_EQ(sc().GetBackgroundIndex(), c.background_after);
    EXPECT_EQ(background()->active_self(), c.preset_after == -1);
    EXPECT_EQ(static_cast<bool>(bd().GO_Preset()), c.preset_after != -1);
  }
}

}  // namespace
}  // namespace pennywhim::testing
