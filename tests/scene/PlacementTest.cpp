// A newly picked thing lands where the child sees it whole: clear of the open picker panel and
// the category bar, on the stage.
#include <gtest/gtest.h>

#include "platform/core/Node.h"
#include "scene/ClearPlacement.h"
#include "scene/StageKind.h"
#include "tests/scene/StageFixture.h"

namespace pennywhim::testing {
namespace {

// Takes the rectangle through the node's world transform, so that nodes under different parents
// can be compared in the same coordinates.
pw::RectF WorldRect(const pw::Node& n) { return n.WorldTransform().ApplyRect(n.LocalRect()); }

// The comparisons are strict, so rectangles that only share an edge do not overlap: one ending at
// x 270 is clear of one starting there.
bool Overlap(const pw::RectF& a, const pw::RectF& b) {
  return a.x < b.right() && b.x < a.right() && a.y < b.top() && b.y < a.top();
}

TEST(MoveClearOf, TakesTheShortestWayOutAndStaysOnTheStage) {
  const pw::RectF stage{-540, -960, 1080, 1920};
  const pw::RectF panel{270, -770, 260, 1490};  // down the right side to the bar
  const pw::RectF bar{-540, -960, 1080, 190};   // along the bottom
  struct Case {
    const char* name;
    pw::RectF thing;
    std::vector<pw::RectF> covers;
    pw::Vec2 move;
  };
  // Each move is the overlap plus the margin of 12. The first thing ends at x 400 and the panel
  // starts at 270, so it goes 130 + 12 = 142 left. In the corner the axes add up separately: 180 +
  // 12 left and 50 + 12 up. At the panel's end 70 + 12 = 82 along y beats 242 to the left. The
  // last thing is 1000 wide and only 810 are free beside the panel, so it does not move.
  const Case cases[] = {
      {"clear already", {-100, 0, 200, 200}, {panel, bar}, {0, 0}},
      {"half under the panel: left, by the overlap and the margin",
       {200, 0, 200, 200},
       {panel},
       {-142, 0}},
      {"on the bar: up", {-100, -800, 200, 200}, {bar}, {0, 42}},
      {"in the corner of both: one move along each axis",
       {250, -820, 200, 200},
       {panel, bar},
       {-192, 62}},
      {"under the panel's end: below it", {300, 650, 200, 200}, {panel}, {0, 82}},
      {"larger than every free part: stays", {-540, -950, 1000, 1900}, {panel}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const pw::Vec2 move = MoveClearOf(c.thing, c.covers, stage, 12);
    EXPECT_NEAR(move.x, c.move.x, 0.01);
    EXPECT_NEAR(move.y, c.move.y, 0.01);
  }
}

TEST(MoveClearOf, PrefersARoomNotCoveredByThingsDrawnAbove) {
  const pw::RectF stage{-540, -960, 1080, 1920};
  const pw::RectF panel{270, -770, 260, 1490};
  const pw::RectF sticker{-50, -50, 100, 100};
  struct Case {
    const char* name;
    pw::RectF thing;
    std::vector<pw::RectF> above;
    pw::Vec2 move;
  };
  // The bubble spans y -40 to 80 and the sticker -50 to 50. Going up takes 90 + 12 = 102, down 142
  // and sideways 162, so up wins. When the things above cover the whole stage they are left out,
  // and the result equals that of the panel alone.
  const Case cases[] = {
      {"a sticker over a new bubble: the bubble moves out from under it",
       {-100, -40, 200, 120},
       {sticker},
       {0, 102}},
      {"a sticker beside it: stays", {-400, 300, 200, 120}, {sticker}, {0, 0}},
      // Stickers over every free place: only the panel counts, as before.
      {"no room clear of them: clear of the panel only",
       {200, 0, 200, 200},
       {stage},
       {-142, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const pw::Vec2 move = MoveClearOf(c.thing, {panel}, stage, 12, c.above);
    EXPECT_NEAR(move.x, c.move.x, 0.01);
    EXPECT_NEAR(move.y, c.move.y, 0.01);
  }
}

class PlacementTest : public StageTest {};

// A sticker is drawn over the bubbles: a bubble picked where a sticker already is lands beside it,
// not under it.
TEST_F(PlacementTest, ANewBubbleLandsClearOfAStickerDrawnOverIt) {
  Enter();
  int seen = 0;
  for (int position = 0; position < 12; position += 2) {
    pw::Node* sticker = Pick(kKindEmoticon, position);
    ASSERT_TRUE(sticker);
    pw::Node* bubble = Pick(kKindSpeechBubble, position);
    ASSERT_TRUE(bubble);
    ++seen;
    SCOPED_TRACE(bubble->name() + " from position " + std::to_string(position));
    EXPECT_FALSE(Overlap(WorldRect(*bubble), WorldRect(*sticker)));
    sc().DeleteAllItems();
    h().RunFrames(1);
  }
  // Positions 0 to 10 in steps of 2 make six rounds; the count proves that each one reached its
  // check.
  EXPECT_EQ(seen, 6);
}

TEST_F(PlacementTest, EveryPickedThingLandsClearOfThePanelAndTheBar) {
  Enter();
  pw::Node* panel = h().Find("GO_Category_Items");
  ASSERT_TRUE(panel);
  const pw::RectF screen = WorldRect(*sc().node());
  int seen = 0;
  // Relies on the kinds from emoticon to font having consecutive numbers.
  for (int kind = kKindEmoticon; kind <= kKindFont; ++kind) {
    for (int position = 0; position < 60; position += 3) {
      pw::Node* thing = Pick(kind, position);
      // A category may have fewer things than the positions tried, so a missing one is skipped.
      // The count at the end keeps the test from passing with nearly everything skipped.
      if (!thing) continue;
      ++seen;
      SCOPED_TRACE(thing->name() + " from position " + std::to_string(position));
      // The panel has to be open still, otherwise being clear of its rectangle would mean nothing.
      ASSERT_TRUE(panel->active_in_hierarchy());
      const pw::RectF at = WorldRect(*thing);
      EXPECT_FALSE(Overlap(at, WorldRect(*panel)));
      EXPECT_FALSE(Overlap(at, WorldRect(*sc().GO_MenuCategory())));
      // Being clear of the panel is not enough, since a thing pushed off the screen would be clear
      // as well.
      EXPECT_TRUE(Overlap(at, screen));
    }
    sc().DeleteAllItems();
    h().RunFrames(1);
  }
  EXPECT_GT(seen, 60);
}

}  // namespace
}  // namespace pennywhim::testing
