/*
 * Checks the easing curves at known points, then steps a TweenRunner by hand with separate scaled
 * and unscaled deltas. No real time passes, so the number of frames and the values halfway are
 * exact enough to compare.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/World.h"
#include "platform/tasks/TweenRunner.h"

namespace pw {
namespace {

TEST(EasingTest, NamedCurvesHaveTheirShapes) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // The Back values mirror each other: OutBack at 0.8 is 1 minus InBack at 0.2, so 1 + 0.0467 =
  // 1.0467.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},
      {Ease::InBack, 0.2f, -0.0467f},  // dips below zero first
      {Ease::InBack, 0.5f, -0.0877f},
      {Ease::OutBack, 0.8f, 1.0467f},  // overshoots past one
      {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
      {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::OutBounce, 0.5f, 0.765625f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-3f) << static_cast<int>(c.ease) << " " << c.t;
  }
  // Walks the enum by number, so it relies on values without gaps from 0 and on InOutBounce being
  // the last one. A curve added after it would not be covered.
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 0), 0, 1e-4f) << e;
    EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 1), 1, 1e-4f) << e;
  }
}

TEST(EasingTest, ParsesTheUsualSpellings) {
  EXPECT_EQ(ParseEase("easeInBack"), Ease::InBack);
  EXPECT_EQ(ParseEase("InBack"), Ease::InBack);
  EXPECT_EQ(ParseEase("out-circ"), Ease::OutCirc);
  EXPECT_EQ(ParseEase("linear"), Ease::Linear);
  EXPECT_EQ(ParseEase("wobble"), std::nullopt);
}

TEST(TweenTest, BackInCloseSwellsThenShrinksOnUnscaledTimeAndCallsBackOnce) {
  World world;
  Node* window = world.AddRoot(std::make_unique<Node>("GO_Window"));
  TweenRunner tweens;
  int completed = 0;
  tweens.Scale(window, {0, 0, 0}, 0.4f).SetEase(Ease::InBack).SetUnscaledTime().OnComplete([&] {
    ++completed;
  });
  // Starts at the node's initial scale, so only a real swell can raise it. Halfway, InBack gives
  // about -0.0877, and going from 1 to 0 that makes the scale 1.0877.
  float largest = 1;
  int frames = 0;
  // Game time is paused (scaled delta 0); the close still plays at full speed.
  while (tweens.running() > 0 && frames < 100) {
    tweens.Step(0.0, 0.05);
    largest = std::max(largest, window->scale().x);
    ++frames;
  }
  // 0.4 s in steps of 0.05 s is 8 frames. The cap of 100 in the loop only keeps a tween that never
  // ends from hanging the test.
  EXPECT_EQ(frames, 8);
  EXPECT_GT(largest, 1.02f);  // swelled first
  EXPECT_EQ(window->scale(), (Vec3{0, 0, 0}));
  EXPECT_EQ(completed, 1);
  tweens.Step(0.05, 0.05);
  EXPECT_EQ(completed, 1);
}

TEST(TweenTest, ScaledTweensFollowTheGameClock) {
  World world;
  Node* node = world.AddRoot(std::make_unique<Node>("N"));
  TweenRunner tweens;
  tweens.MoveLocal(node, {100, 0, 0}, 1.0f);  // linear, scaled
  tweens.Opacity(node, 0, 1.0f).SetEase(Ease::OutCirc);
  tweens.Step(0.0, 0.5);  // paused: nothing moves
  EXPECT_EQ(node->LocalPosition().x, 0);
  tweens.Step(0.5, 0.5);
  EXPECT_NEAR(node->LocalPosition().x, 50, 1e-3);
  // Half the time is gone, where OutCirc has already covered about 0.866 of the way from 1 to 0,
  // leaving about 0.134.
  EXPECT_NEAR(node->opacity(), 1 - std::sqrt(0.75f), 1e-3);
}

TEST(TweenTest, ATweenOfADestroyedNodeEndsWithoutItsCallback) {
  World world;
  Node* node = world.AddRoot(std::make_unique<Node>("N"));
  TweenRunner tweens;
  bool called = false;
  tweens.Scale(node, {2, 2, 2}, 0.2f).OnComplete([&] { called = true; });
  tweens.Step(0.1, 0.1);
  node->Destroy();
  world.FlushDestroys();
  // This step would take the tween to 0.3 s, past its 0.2 s length, so the callback would have run
  // had the node still been there.
  tweens.Step(0.2, 0.2);
  EXPECT_FALSE(called);
  EXPECT_EQ(tweens.running(), 0u);
}

}  // namespace
}  // namespace pw
