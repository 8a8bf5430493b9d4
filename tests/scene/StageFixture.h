#pragma once
// The scene screen headless, with its stage and a finger: press, move and lift at canvas points,
// one frame each, as the platform would deliver them.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "records/SSaveData.h"
#include "scene/SceneController.h"
#include "tests/app/AppFixture.h"

namespace pennywhim::testing {

class StageTest : public ::testing::Test {
 public:
  void SetUp() override;
  // Starts on the menu, runs `before` (records to write into the data directory), then enters
  // the scene screen.
  void Enter(const std::function<void(const std::filesystem::path& data)>& before = {});

  SceneController& sc() { return *controller_; }
  SceneStage& stage() { return *controller_->Stage(); }
  pw::Harness& h() { return run_->h(); }
  AppRun& run() { return *run_; }

  // Picks catalogue position `index` of kind `kind` from its picker, as the list would.
  pw::Node* Pick(int kind, int index);
  // The finger, at canvas points (y up, origin at the canvas centre).
  void Press(pw::Vec2 canvas);
  void MoveTo(pw::Vec2 canvas, int steps = 4);
  void Lift();
  // Press on the node's position, move by `delta` canvas units, lift.
  void DragBy(pw::Node* node, pw::Vec2 delta);
  void TapAt(pw::Vec2 canvas);
  pw::Vec2 CanvasOf(pw::Node* node) const { return node->WorldPosition(); }
  pw::Vec2 TrashCentre() const;

  std::unique_ptr<AppRun> run_;
  SceneController* controller_ = nullptr;
  pw::Vec2 finger_;
};

// A PNG of w x h in one colour, as Base64 text (an avatar's captured picture).
std::string AvatarPictureText(int w, int h, pw::Rgba8 colour);
// A record holding `avatars` avatars of w x h at x = 200 * i.
SSaveData RecordWithAvatars(int avatars, int w = 300, int h = 400);

}  // namespace pennywhim::testing
