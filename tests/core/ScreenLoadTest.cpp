/*
 * Takes the engine through a held background load, a load that fails and a switch put off to the
 * end of the frame, and checks which screen, controller and nodes are left after each. Two
 * registered names share one template, so a switch between them shows in the current name and in
 * Probe's count rather than in the content. Loading advances as the harness runs frames, so the
 * tests step frames and then look at the load or the world.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/harness/DemoScreen.h"
#include "platform/harness/Harness.h"

namespace pw {
namespace {

// The demo's controller, reporting its end.
class Probe : public DemoController {
 public:
  static inline int destroyed = 0;

 protected:
  void OnDestroy() override { ++destroyed; }
};

void RegisterScreens(Engine& e) {
  RegisterDemoScreen(e);
  // The same template under a second name.
  e.screen_registry().Register({"Other", "Demo/Screen", [] { return std::make_unique<Probe>(); }});
}

TEST(ScreenLoadTest, BackgroundLoadProgressesOverFramesAndHoldsAtNineTenths) {
  auto h = Harness::Start(
      {.screen = "Other", .resource_root = PW_CORE_FIXTURES, .setup = RegisterScreens});
  ASSERT_TRUE(h.ok()) << h.error().message;
  Harness& harness = **h;
  Engine& e = harness.engine();
  // The counter is static and outlives a harness, so it is cleared once this one is up; what it
  // counts from here on comes from the switch below.
  Probe::destroyed = 0;
  e.screens().SetLoadBudget(1, 1000);  // one resource per frame, so progress shows
  auto load = e.screens().LoadInBackground("Demo");
  std::vector<float> progress;
  for (int i = 0; i < 20; ++i) {
    harness.RunFrames(1);
    progress.push_back(load->progress());
  }
  // Rises step by step (one sprite a frame), never above 0.9 while activation is held, which it
  // reaches only after several frames.
  const auto held = std::find(progress.begin(), progress.end(), 0.9f) - progress.begin();
  // The search compares exactly. If 0.9f never turns up, held is 20, the size of the vector, and
  // the next check fails.
  EXPECT_GE(held, 3);
  EXPECT_LT(held, 20);
  EXPECT_GT(progress[0], 0.f);
  EXPECT_LT(progress[0], 0.3f);
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
  int distinct = 1;
  // Adds one for each change between neighbours: 0.2, 0.2, 0.5, 0.9 would give 1 + 2 = 3.
  for (std::size_t i = 1; i < progress.size(); ++i) distinct += progress[i] != progress[i - 1];
  EXPECT_GE(distinct, 4);
  EXPECT_FLOAT_EQ(progress.back(), 0.9f);
  EXPECT_FALSE(load->done());
  EXPECT_EQ(e.screens().current_name(), "Other");
  EXPECT_EQ(Probe::destroyed, 0);

  load->allow_activation = true;
  harness.RunFrames(1);
  EXPECT_TRUE(load->done());
  EXPECT_FALSE(load->failed());
  EXPECT_FLOAT_EQ(load->progress(), 1.f);
  EXPECT_EQ(e.screens().current_name(), "Demo");
  EXPECT_EQ(Probe::destroyed, 1);  // the old screen's controller is gone
  EXPECT_NE(harness.Find<DemoController>("Canvas"), nullptr);
}

TEST(ScreenLoadTest, AFailedLoadKeepsTheCurrentScreen) {
  auto h =
      Harness::Start({.screen = "Demo", .resource_root = PW_CORE_FIXTURES, .setup = [](Engine& e) {
                        RegisterDemoScreen(e);
                        e.screen_registry().Register({"Broken", "Demo/Absent", nullptr});
                      }});
  ASSERT_TRUE(h.ok()) << h.error().message;
  auto load = (*h)->engine().screens().LoadInBackground("Broken", true);
  (*h)->RunFrames(3);
  // A failed load counts as done too, so done() alone does not tell success.
  EXPECT_TRUE(load->done());
  EXPECT_TRUE(load->failed());
  EXPECT_NE(load->error().find("Demo/Absent"), std::string::npos);
  EXPECT_EQ((*h)->engine().screens().current_name(), "Demo");
  EXPECT_FALSE((*h)->engine().screens().LoadNow("Nowhere").ok());
}

}  // namespace
}  // namespace pw

namespace pw {
namespace {

TEST(ScreenLoadTest, RootsOutsideTheScreenSurviveASwitch) {
  auto h = Harness::Start(
      {.screen = "Demo", .resource_root = PW_CORE_FIXTURES, .setup = RegisterScreens});
  ASSERT_TRUE(h.ok()) << h.error().message;
  World& world = (*h)->world();
  NodeRef global = world.AddRoot(std::make_unique<Node>("Singleton"));
  NodeRef old_canvas = (*h)->Find("Canvas");
  (*h)->engine().screens().Load("Other");  // at the end of the frame
  // Load has only asked for the switch; the old nodes live until the frame has run, and then the
  // reference turns false by itself.
  EXPECT_TRUE(old_canvas);
  (*h)->RunFrames(1);
  EXPECT_FALSE(old_canvas);
  EXPECT_TRUE(global);
  EXPECT_EQ((*h)->engine().screens().current_name(), "Other");
  EXPECT_EQ(world.Find("Singleton"), global.get());
  // Both screens have a Canvas from the shared template. The old one is gone, so this is the new
  // screen's.
  EXPECT_NE((*h)->Find("Canvas"), nullptr);
}

}  // namespace
}  // namespace pw
