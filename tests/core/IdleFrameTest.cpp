// A frame that would look like the last one is neither drawn nor presented when the engine runs
// on real time, and every kind of visible change is seen as one; a fixed step draws every frame.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/core/Camera.h"
#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/core/Text.h"
#include "platform/engine/Engine.h"
#include "platform/harness/Harness.h"
#include "platform/render/FrameSignature.h"
#include "platform/tasks/TweenRunner.h"

namespace pw {
namespace {

// The node pointers are borrowed from the world inside the harness. Moving a Scene keeps them
// valid because only the owning pointer moves, not the harness it points to.
struct Scene {
  std::unique_ptr<Harness> h;
  Node* root = nullptr;
  Node* box = nullptr;
  Node* label = nullptr;
};

// Builds a canvas with one white box and one text, and runs no frame, so the frame counters start
// from the engine's own start.
Scene StartScene(bool draw_frames = false) {
  Scene s;
  auto h = Harness::Start({.resource_root = PW_CORE_FIXTURES, .draw_frames = draw_frames});
  EXPECT_TRUE(h.ok()) << h.error().message;
  s.h = std::move(h).value();
  auto root = std::make_unique<Node>("Canvas");
  root->SetAnchors({0, 0}, {1, 1});
  s.root = s.h->world().AddRoot(std::move(root));
  s.box = s.root->CreateChild("Box");
  s.box->set_size({200, 200});
  s.box->AddComponent<Image>().color = Color::White();
  s.label = s.root->CreateChild("Label");
  s.label->set_size({400, 100});
  s.label->AddComponent<Text>("Hello");
  return s;
}

// Taken from the current state of the world and the output size, so a change can be tested without
// running a frame.
std::uint64_t Signature(Scene& s) {
  return FrameSignature::Of(s.h->world(), s.h->engine().output_width(),
                            s.h->engine().output_height());
}

TEST(IdleFrameTest, EveryVisibleChangeChangesTheFrameSignature) {
  Scene s = StartScene();
  const std::uint64_t still = Signature(s);
  // Equal on repeated calls, or the inequality checks below would prove nothing.
  EXPECT_EQ(Signature(s), still) << "nothing changed";
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // The lambdas capture s by reference and look up its nodes when called, so they act on whichever
  // scene s holds by then.
  const Change changes[] = {
      {"moved",
       [&] {
         s.box->set_position({5, 0, 0});
       }},
      {"scaled",
       [&] {
         s.box->set_scale({0.9f, 0.9f, 1});
       }},
      {"resized",
       [&] {
         s.box->set_size({210, 200});
       }},
      {"faded", [&] { s.box->set_opacity(0.5f); }},
      {"tinted", [&] { s.box->GetComponent<Image>()->color = Color::Black(); }},
      {"filled", [&] { s.box->GetComponent<Image>()->fill_amount = 0.5f; }},
      {"hidden", [&] { s.box->SetActive(false); }},
      {"retexted", [&] { s.label->GetComponent<Text>()->text = "Hallo"; }},
      {"new picture",
       [&] {
         Bitmap pixel(1, 1);
         s.box->GetComponent<Image>()->sprite =
             std::make_shared<Sprite>(std::make_shared<Texture>(std::move(pixel)));
       }},
      {"camera added", [&] { s.root->CreateChild("Camera")->AddComponent<Camera>(); }},
  };
  for (const Change& c : changes) {
    // A new scene for each change, because earlier ones could mask later ones: after "hidden" the
    // box is inactive, and a new picture on it would not be visible.
    Scene fresh = StartScene();
    s = std::move(fresh);
    // Taken again for this scene, so the comparison spans only the one change and not a difference
    // between two harnesses.
    const std::uint64_t before = Signature(s);
    c.apply();
    EXPECT_NE(Signature(s), before) << c.what;
  }
}

TEST(IdleFrameTest, AFixedStepDrawsEveryFrameOrOnlyThoseAskedFor) {
  Scene drawn_all = StartScene(true);
  drawn_all.h->RunFrames(3);
  // Nothing changes between these frames, yet all three are drawn: a fixed step does not skip by
  // signature.
  EXPECT_EQ(drawn_all.h->engine().frames_drawn(), 3u);
  EXPECT_EQ(drawn_all.h->engine().frames_skipped(), 0u);

  Scene on_demand = StartScene(false);
  Engine& engine = on_demand.h->engine();
  on_demand.h->RunFrames(3);
  EXPECT_EQ(engine.frames_drawn(), 1u) << "the first frame, then none until asked";
  // One request is good for one frame: of the two that follow, only the first is drawn.
  engine.RequestRedraw();
  on_demand.h->RunFrames(2);
  EXPECT_EQ(engine.frames_drawn(), 2u) << "the frame asked for, then none again";
}

TEST(IdleFrameTest, RealTimeSkipsUnchangedFramesAndRedrawsWhatChanges) {
  Scene s = StartScene(true);
  Engine& engine = s.h->engine();
  s.h->RunFrames(3);

  // A step of zero puts the engine on real time, where unchanged frames may be skipped.
  engine.SetFixedStep(0);
  // Forces the next frame to be drawn, so the count read after it is a known starting point for
  // the comparisons below.
  engine.RequestRedraw();
  s.h->RunFrames(1);
  const std::uint64_t drawn = engine.frames_drawn();
  s.h->RunFrames(2);
  EXPECT_EQ(engine.frames_drawn(), drawn) << "nothing moved";
  // An absolute count: the three fixed-step frames and the requested one must have skipped
  // nothing.
  EXPECT_EQ(engine.frames_skipped(), 2u);

  // Texts of the app's language are drawn with other fonts after a change of language.
  engine.SetTextLanguage(1);
  s.h->RunFrames(2);
  // Two frames ran but only one was drawn: the language change costs a single redraw.
  EXPECT_EQ(engine.frames_drawn(), drawn + 1);

  // A running tween moves the box: every frame of it is drawn.
  engine.tweens().Scale(s.box, {2, 2, 1}, 10.0f);
  // The ten-second tween is still running through these frames, so all three are drawn: one for
  // the language plus three makes drawn + 4.
  s.h->RunFrames(3);
  EXPECT_EQ(engine.frames_drawn(), drawn + 4);
}

}  // namespace
}  // namespace pw
