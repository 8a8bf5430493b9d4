// The window's frames while a finger holds a thing, drawn through the still-layer cache and
// drawn whole, compared pixel for pixel on the GPU renderer of a real window (run under Xvfb).

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <string>

#include "platform/core/Image.h"
#include "platform/core/RectMask.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/input/Clickable.h"

namespace pw {
namespace {

// Soft-edged pictures: every alpha from 0 to 255 occurs, so blending rounds everywhere.
std::shared_ptr<const Sprite> Blob(std::uint8_t r, std::uint8_t g, std::uint8_t b, int w, int h) {
  Bitmap bitmap(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float dx = (x + 0.5f) / w * 2 - 1, dy = (y + 0.5f) / h * 2 - 1;
      const float d = std::sqrt(dx * dx + dy * dy);
      const auto a = static_cast<std::uint8_t>(std::clamp(1.2f - d, 0.f, 1.f) * 255);
      bitmap.SetPixel(
          x, y,
          {static_cast<std::uint8_t>(r ^ (x * 7)), g, static_cast<std::uint8_t>(b ^ (y * 5)), a});
    }
  }
  return std::make_shared<Sprite>(std::make_shared<Texture>(std::move(bitmap)));
}

class StillLayerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineConfig config;
    config.width = 540;
    config.height = 960;
    config.fixed_step = 1.0 / 60;
    config.vsync = false;
    auto engine = Engine::Create(config);
    ASSERT_TRUE(engine.ok()) << engine.error().message;
    engine_ = std::move(engine).value();
    // The cache is for GPU renderers; without one this test would compare nothing.
    ASSERT_FALSE(engine_->renderer().software()) << "no GPU renderer in this window";

    auto root = std::make_unique<Node>("Canvas");
    root->SetAnchors({0, 0}, {1, 1});
    root->set_size({0, 0});
    root_ = engine_->world().AddRoot(std::move(root));
    Bitmap sky(64, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        sky.SetPixel(x, y,
                     {static_cast<std::uint8_t>(x * 4), 90, static_cast<std::uint8_t>(y * 4), 255});
    Add(root_, std::make_shared<Sprite>(std::make_shared<Texture>(std::move(sky))), {0, 0},
        {1080, 1920});
    for (int i = 0; i < 160; ++i) {
      // Fractional sizes and places, mirrored ones, tints and fades: every way a stage draws.
      Node* n = Add(root_,
                    Blob(static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(i * 11),
                         static_cast<std::uint8_t>(200 - i), 23 + i % 17, 31 + i % 13),
                    {-480 + (i * 97) % 960 + 0.37f * (i % 3), -860 + (i * 53) % 1720 + 0.61f},
                    {90.5f + (i % 7) * 21.3f, 120.25f + (i % 5) * 17.7f});
      if (i % 4 == 0) n->set_scale({-1, 1, 1});
      if (i % 9 == 0) n->GetComponent<Image>()->color = {1, 0.6f, 0.8f, 0.7f};
      if (i % 11 == 0) n->set_opacity(0.55f);
      if (i == 80) {
        // What the finger holds sits in the middle of the order, with a child of its own.
        held_ = n;
        n->GetComponent<Image>()->raycast_target = true;
        n->AddComponent<Clickable>();
        Add(n, Blob(250, 250, 20, 16, 16), {20, 30}, {60, 60});
      }
      if (i % 31 == 7) animated_.push_back(n);
    }
    // A clipped group, and a half-transparent panel over everything.
    Node* mask = root_->CreateChild("Mask");
    mask->set_position({-200, 500, 0});
    mask->set_size({300.5f, 200.5f});
    mask->AddComponent<RectMask>();
    for (int i = 0; i < 6; ++i)
      Add(mask, Blob(40, 200, 90, 20, 20), {i * 60.f - 150, 20}, {130, 90});
    Node* panel = Add(root_, Blob(255, 255, 255, 8, 8), {0, -700}, {1000, 300});
    panel->GetComponent<Image>()->color = {1, 1, 1, 0.6f};
    frames_[0] = Blob(255, 0, 0, 19, 19);
    frames_[1] = Blob(0, 0, 255, 27, 15);
  }

  Node* Add(Node* parent, std::shared_ptr<const Sprite> sprite, Vec2 at, Vec2 size) {
    Node* n = parent->CreateChild("Image_" + std::to_string(count_++));
    n->set_position({at.x, at.y, 0});
    n->set_size(size);
    // Only what the finger holds takes the touch.
    n->AddComponent<Image>(std::move(sprite)).raycast_target = false;
    return n;
  }

  void Press() {
    const Vec2 at = PointerDispatcher::WindowPositionOf(
        engine_->world(), *held_, engine_->output_width(), engine_->output_height());
    engine_->Inject(PointerEvent{PointerPhase::Down, 0, at});
    engine_->RunFrame();
    ASSERT_EQ(engine_->pointers().Pressed(0), held_);
  }

  // The frame drawn through the cache and drawn whole: the number of pixels that differ.
  int Differences() {
    engine_->display().set_still_cache(true);
    auto cached = engine_->RenderAndRead();
    engine_->display().set_still_cache(false);
    auto whole = engine_->RenderAndRead();
    engine_->display().set_still_cache(true);
    EXPECT_TRUE(cached.ok() && whole.ok());
    if (!cached.ok() || !whole.ok()) return -1;
    int differ = 0;
    for (int y = 0; y < whole->height(); ++y) {
      for (int x = 0; x < whole->width(); ++x) {
        const Rgba8 a = cached->Pixel(x, y), b = whole->Pixel(x, y);
        if (a.r != b.r || a.g != b.g || a.b != b.b) ++differ;
      }
    }
    return differ;
  }

  std::unique_ptr<Engine> engine_;
  Node* root_ = nullptr;
  Node* held_ = nullptr;
  std::vector<Node*> animated_;
  std::shared_ptr<const Sprite> frames_[2];
  int count_ = 0;
};

TEST_F(StillLayerWindowTest, HeldFramesMatchTheWholeDrawingAndRedrawTargetsOnlyOnChange) {
  ASSERT_NO_FATAL_FAILURE(Press());
  const StillLayerCache& cache = engine_->display().still_cache();
  int frames_without_target_draws = 0;
  for (int frame = 0; frame < 48; ++frame) {
    held_->set_position(held_->position() + Vec3{7.3f, -4.1f, 0});
    if (frame % 4 == 1) {
      for (Node* n : animated_) n->GetComponent<Image>()->sprite = frames_[frame / 4 % 2];
    }
    if (frame == 15) root_->children()[40]->GetComponent<Image>()->color = {0.5f, 1, 1, 0.8f};
    if (frame == 22) Add(root_, Blob(90, 90, 255, 30, 30), {100, 100}, {333.3f, 222.2f});
    if (frame == 30) root_->children()[120]->SetActive(false);
    const std::uint64_t draws = cache.target_draws();
    EXPECT_EQ(Differences(), 0) << "frame " << frame;
    if (cache.target_draws() == draws) ++frames_without_target_draws;
    EXPECT_GT(cache.drawn_rectangles(), 0u) << "frame " << frame;
  }
  // Targets are drawn at the start and after each change to what they hold, not every frame.
  EXPECT_GE(frames_without_target_draws, 40);
}

TEST_F(StillLayerWindowTest, AHoldUnderWhichMostOfTheViewMovesIsDrawnWhole) {
  // A list scrolling under the finger: the targets would serve no frame.
  ASSERT_NO_FATAL_FAILURE(Press());
  const StillLayerCache& cache = engine_->display().still_cache();
  for (int frame = 0; frame < 8; ++frame) {
    for (int i = 1; i <= 50; ++i) {
      Node* n = root_->children()[i].get();
      n->set_position(n->position() + Vec3{0, 11.5f, 0});
    }
    EXPECT_EQ(Differences(), 0) << "frame " << frame;
  }
  EXPECT_FALSE(cache.frame_target()) << "targets kept for a hold they cannot serve";
}

TEST_F(StillLayerWindowTest, TargetsLostToTheDeviceAreDrawnAnew) {
  for (Uint32 event : {SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET}) {
    SCOPED_TRACE(event == SDL_RENDER_TARGETS_RESET ? "targets reset" : "device reset");
    ASSERT_NO_FATAL_FAILURE(Press());
    ASSERT_EQ(Differences(), 0);
    // What a device that drops its targets' pixels leaves in them.
    const StillLayerCache& cache = engine_->display().still_cache();
    Renderer& renderer = engine_->renderer();
    for (const auto& target : {cache.under_target(), cache.all_target(), cache.frame_target()}) {
      ASSERT_TRUE(target);
      ASSERT_TRUE(renderer.SetTarget(target).ok());
      renderer.SetClip(nullptr);
      renderer.Clear({1, 0, 1, 1});
    }
    ASSERT_TRUE(renderer.SetTarget(nullptr).ok());
    SDL_Event e{};
    e.type = event;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    engine_->RunFrame();
    EXPECT_EQ(Differences(), 0);
    engine_->Inject(PointerEvent{PointerPhase::Up, 0, {0, 0}});
    engine_->RunFrame();
  }
}

}  // namespace
}  // namespace pw
