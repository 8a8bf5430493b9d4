#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/core/Image.h"
#include "platform/core/SpriteRenderer.h"
#include "platform/harness/DemoScreen.h"
#include "platform/harness/Harness.h"
#include "platform/input/Clickable.h"
#include "platform/input/PointerTarget.h"

namespace pw {
namespace {

// Gives null after recording the failure, so callers assert on the pointer before using it.
std::unique_ptr<Harness> StartDemo() {
  auto h = Harness::Start(
      {.screen = "Demo", .resource_root = PW_CORE_FIXTURES, .setup = RegisterDemoScreen});
  EXPECT_TRUE(h.ok()) << h.error().message;
  return h.ok() ? std::move(h).value() : nullptr;
}

TEST(HarnessTest, TappingTheButtonMirrorsTheArrowsOnScreen) {
  auto h = StartDemo();
  ASSERT_TRUE(h);
  h->RunFrames(2);
  auto arrow_tip = [&] {
    // The arrow's right end (its blue head) when not mirrored.
    Node* arrow = h->Find("Sprite_Arrow");
    // In the arrow's own space, so its position and scale are applied by the world transform. For
    // an arrow at x = -270 scaled by 300 the tip is at -270 + 75 = -195, which is window x 270 -
    // 97.5 = 172 after the cast.
    Vec2 tip = arrow->WorldTransform().Apply({0.25f, 0});
    auto pixels = h->ReadPixels();
    EXPECT_TRUE(pixels.ok());
    // Canvas to window: half size, origin at the centre, y down.
    return pixels->Pixel(static_cast<int>(270 + tip.x / 2), static_cast<int>(480 - tip.y / 2));
  };
  Rgba8 before = arrow_tip();
  EXPECT_GT(before.b, 150);  // blue head on the right
  ASSERT_TRUE(h->Tap("Button_Mirror").ok());
  EXPECT_EQ(h->Find<DemoController>("Canvas")->mirror_clicks(), 1);
  EXPECT_LT(h->Find("Sprite_Arrow")->scale().x, 0);
  EXPECT_GT(h->Find("Sprite_Arrow_Mirrored")->scale().x, 0);
  // The old tip position is written out because arrow_tip() would follow the mirrored arrow to its
  // other end. This has to sample the same spot on screen as before the tap.
  Rgba8 after = h->ReadPixels()->Pixel(static_cast<int>(270 + (-270 + 0.25f * 300) / 2),
                                       static_cast<int>(480 - 120 / 2));
  EXPECT_GT(after.r, 150);  // the red tail is on the right now
  EXPECT_LT(after.b, 100);
}

TEST(HarnessTest, BackKeyReachesTheScreenOnce) {
  auto h = StartDemo();
  ASSERT_TRUE(h);
  h->PressBack();
  // Several frames, so a press delivered again on a later frame would raise the count above one.
  h->RunFrames(3);
  EXPECT_EQ(h->Find<DemoController>("Canvas")->back_presses(), 1);
}

TEST(HarnessTest, TapRefusesMissingHiddenAndCoveredNodes) {
  auto h = StartDemo();
  ASSERT_TRUE(h);
  EXPECT_FALSE(h->Tap("Nope").ok());
  // A full-screen panel over everything takes the touch.
  Node* canvas = h->Find("Canvas");
  Node* panel = canvas->CreateChild("GO_Panel");
  panel->SetAnchors({0, 0}, {1, 1});
  // With anchors at opposite corners the size is added to the parent's, so zero means exactly as
  // large as the canvas.
  panel->set_size({0, 0});
  panel->AddComponent<Image>(h->engine().resources().LoadSprite("Demo/white").value()).color = {
      0, 0, 0, 0.5f};
  auto covered = h->Tap("Button_Mirror");
  ASSERT_FALSE(covered.ok());
  // The refusal has to name the node in the way, not just fail.
  EXPECT_NE(covered.error().message.find("GO_Panel"), std::string::npos);
  panel->SetActive(false);
  EXPECT_TRUE(h->Tap("Button_Mirror").ok());
  h->Find("Button_Mirror")->SetActive(false);
  EXPECT_FALSE(h->Tap("Button_Mirror").ok());
  // Only the one accepted tap counts: the refused ones must not have reached the button.
  EXPECT_EQ(h->Find<DemoController>("Canvas")->mirror_clicks(), 1);
}

// Follows the pointer while pressed.
class Draggable : public Behaviour, public PointerTarget {
 public:
  void OnPointerMove(const PointerEventData& e) override {
    // Adds a world distance to a local position, which matches the pointer only while no ancestor
    // scales or rotates the node.
    node()->SetLocalPosition(node()->LocalPosition() + Vec3{e.world_delta.x, e.world_delta.y, 0});
    ++moves;
  }
  void OnPointerUp(const PointerEventData&) override { released = true; }
  int moves = 0;
  bool released = false;
};

TEST(HarnessTest, DragMovesANodeByCanvasUnits) {
  auto h = StartDemo();
  ASSERT_TRUE(h);
  Node* badge = h->Find("Badge");
  auto& drag = badge->AddComponent<Draggable>();
  Vec3 start = badge->LocalPosition();
  ASSERT_TRUE(h->Drag("Badge", {200, 300}, 4).ok());
  EXPECT_EQ(drag.moves, 4);
  EXPECT_TRUE(drag.released);
  // The window is half the canvas size, so one window pixel is 2 canvas units; 2.5 allows for that
  // rounding and little more.
  EXPECT_NEAR(badge->LocalPosition().x - start.x, 200, 2.5);  // within a window pixel
  EXPECT_NEAR(badge->LocalPosition().y - start.y, 300, 2.5);
}

TEST(HarnessTest, RunsWithATemporaryDataDirectory) {
  auto h = StartDemo();
  ASSERT_TRUE(h);
  const char* env = std::getenv("PENNYWHIM_DATA_DIR");
  ASSERT_NE(env, nullptr);
  EXPECT_EQ(std::filesystem::path(env), h->data_dir());
  EXPECT_TRUE(std::filesystem::is_directory(h->data_dir()));
  // A copy, since the harness is gone when the path is checked again.
  auto dir = h->data_dir();
  h.reset();
  EXPECT_FALSE(std::filesystem::exists(dir));
}

}  // namespace
}  // namespace pw

#include <thread>

namespace pw {
namespace {

TEST(HarnessTest, WorkPostedFromAnotherThreadRunsOnTheNextFrame) {
  auto h = StartDemo();
  ASSERT_TRUE(h);
  MainThreadQueue& queue = h->engine().main_thread();
  std::vector<std::string> log;
  const auto main_id = std::this_thread::get_id();
  std::thread worker([&] {
    queue.Post([&] {
      log.push_back(std::this_thread::get_id() == main_id ? "main" : "other");
      // Posted while draining: waits for the next frame.
      queue.Post([&] { log.push_back("later"); });
    });
  });
  // Joining first makes sure the post has happened, and that the worker no longer uses the locals
  // it captured by reference.
  worker.join();
  EXPECT_TRUE(log.empty());  // nothing runs until the loop drains
  h->RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"main"}));
  h->RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"main", "later"}));
}

}  // namespace
}  // namespace pw

namespace pw {
namespace {

TEST(HarnessTest, ACodeBoundClickGoesQuietWhenItsListenerIsDestroyed) {
  auto h = StartDemo();
  ASSERT_TRUE(h);
  Node* listener = h->Find("Canvas")->CreateChild("Listener");
  int clicks = 0;
  auto* clickable = h->Find("Badge")->GetComponent<Clickable>();
  ASSERT_EQ(clickable, nullptr);
  clickable = &h->Find("Badge")->AddComponent<Clickable>();
  // The listener node, not the clickable one, decides how long the callback stays bound.
  clickable->SetOnClick(*listener, [&] { ++clicks; });
  ASSERT_TRUE(h->Tap("Badge").ok());
  EXPECT_EQ(clicks, 1);
  listener->Destroy();
  // Destroy is deferred, so a frame has to pass before the listener is really gone.
  h->RunFrames(1);
  // The tap itself still succeeds, as Badge and its Clickable are alive; only the callback is
  // silent.
  ASSERT_TRUE(h->Tap("Badge").ok());
  EXPECT_EQ(clicks, 1);
}

// Work on another thread by the clock (a GIF's encoding) against the app's own time limit on it:
// a wait that outlasts its frames keeps the clock's pace, so the app's limit is not used up in a
// few busy-waited real seconds, and the wait itself lasts as long as it was given.
TEST(HarnessTest, AWaitPastItsFramesKeepsTheClocksPaceForAsLongAsItWasGiven) {
  auto h = StartDemo();
  ASSERT_TRUE(h);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    done = true;
  });
  const double app_before = h->engine().time().unscaled_time();
  const auto real_before = std::chrono::steady_clock::now();
  // Six frames stand for a tenth of a second; the wait was given two.
  const bool came = h->RunUntil([&] { return done.load(); }, 6, 2.0);
  const double real =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - real_before).count();
  const double app = h->engine().time().unscaled_time() - app_before;
  worker.join();
  EXPECT_TRUE(came);
  EXPECT_LE(app, 0.1 + real + 0.05) << "app time ran ahead of the clock while the work ran";
  EXPECT_FALSE(h->RunUntil([] { return false; }, 6, 0.3));
  EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - real_before).count(),
            real + 0.3);
}

}  // namespace
}  // namespace pw
