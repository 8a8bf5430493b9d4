/*
 * Runs the scene screen headless for tests. Enter has to come first, because it sets the app run
 * and the controller that the other members work through. Picks go through the controller's click
 * handlers, while gestures become injected pointer events with one frame run after each. The
 * gestures share finger_, so MoveTo and Lift carry on from the last point.
 */
#include "tests/scene/StageFixture.h"

#include "composition/WorkScreens.h"
#include "platform/core/CanvasScaler.h"
#include "platform/image/PngCodec.h"
#include "records/Base64.h"

namespace pennywhim::testing {

void StageTest::SetUp() {}

void StageTest::Enter(const std::function<void(const std::filesystem::path&)>& before) {
  pw::Device::Facts facts;
  run_ = StartApp("02.Main", facts, InstallWorkScreens);
  ASSERT_TRUE(run_);
  // Runs before the scene screen loads, so what it writes is on disk by then.
  if (before) before(run_->h().data_dir());
  // Seen on an earlier run: the first-visit tutorial is the tutorial tests' own.
  run_->state().SetSTutorial(false);
  ASSERT_TRUE(run_->h().engine().screens().LoadNow("04.Scene").ok());
  run_->h().RunFrames(2);
  pw::Node* root = run_->h().engine().screens().current_root();
  ASSERT_TRUE(root);
  controller_ = root->GetComponent<SceneController>();
  ASSERT_TRUE(controller_);
  ASSERT_TRUE(controller_->Stage()) << controller_->stage_error();
}

pw::Node* StageTest::Pick(int kind, int index) {
  sc().OnClickCategory(kind);
  // Only a grown count shows that the pick was accepted; a refused one gives nullptr.
  const int before = stage().Count(kind);
  sc().OnClickItem(index);
  h().RunFrames(1);
  return stage().Count(kind) > before ? stage().Nodes(kind).back().get() : nullptr;
}

namespace {

// Canvas y points up and window y down. In a 540 x 960 window at scale 0.5, canvas (-200, 100)
// becomes (170, 430).
pw::Vec2 ToWindow(pw::Engine& e, pw::Vec2 canvas) {
  pw::CanvasScaler scaler(e.output_width(), e.output_height());
  const float s = scaler.scale();
  return {e.output_width() / 2.0f + canvas.x * s, e.output_height() / 2.0f - canvas.y * s};
}

}  // namespace

void StageTest::Press(pw::Vec2 canvas) {
  finger_ = canvas;
  h().engine().Inject(pw::PointerEvent{pw::PointerPhase::Down, 0, ToWindow(h().engine(), canvas)});
  h().RunFrames(1);
}

void StageTest::MoveTo(pw::Vec2 canvas, int steps) {
  const pw::Vec2 from = finger_;
  for (int i = 1; i <= steps; ++i) {
    // Steps are measured from the fixed start, so four of them stop at each quarter of the way.
    finger_ = from + (canvas - from) * (float(i) / steps);
    h().engine().Inject(
        pw::PointerEvent{pw::PointerPhase::Move, 0, ToWindow(h().engine(), finger_)});
    h().RunFrames(1);
  }
}

void StageTest::Lift() {
  h().engine().Inject(pw::PointerEvent{pw::PointerPhase::Up, 0, ToWindow(h().engine(), finger_)});
  h().RunFrames(1);
}

void StageTest::DragBy(pw::Node* node, pw::Vec2 delta) {
  const pw::Vec2 at = CanvasOf(node);
  Press(at);
  MoveTo(at + delta);
  Lift();
}

void StageTest::TapAt(pw::Vec2 canvas) {
  Press(canvas);
  Lift();
}

pw::Vec2 StageTest::TrashCentre() const {
  pw::Node* trash = controller_->GO_TrashArea();
  return trash->WorldTransform().Apply(trash->LocalRect().center());
}

std::string AvatarPictureText(int w, int h, pw::Rgba8 colour) {
  pw::Bitmap b(w, h);
  b.Fill(colour);
  auto png = pw::PngCodec::Encode(b);
  return png ? Base64Encode(*png) : std::string();
}

SSaveData RecordWithAvatars(int avatars, int w, int h) {
  SSaveData r;
  r.Init(20, 100);
  r.iCountAvatar = avatars;
  for (int i = 0; i < avatars; ++i) {
    r.SAvatarImage[i] = AvatarPictureText(w, h, {static_cast<std::uint8_t>(40 * i), 90, 200, 255});
    // The third avatar (i = 2) stands at x = 100.
    r.iAvatarX[i] = -300 + 200 * i;
    r.iAvatarY[i] = 0;
    r.bAvatarNew[i] = i % 2 == 1;
    r.bMAvatar[i] = i == 2;
  }
  return r;
}

}  // namespace pennywhim::testing
