/*
 * Boots an engine on a temporary data directory and plays the user's part, one frame at a time.
 * Start sets the environment, creates the engine, runs the caller's setup and then loads the first
 * screen, handing back the first error reported on the way. The input methods inject an event and
 * then run a frame, so a press and its release fall in different frames. Node names are resolved
 * anew on each call, so positions follow the current layout.
 */
#include "platform/harness/Harness.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/core/CanvasScaler.h"
#include "platform/harness/UiQuery.h"
#include "platform/image/PngCodec.h"

namespace pw {

// data_dir_ is built from data_ after it has taken over the directory, which rests on data_ being
// declared first in the class.
Harness::Harness(TempDirectory data, std::unique_ptr<Engine> engine)
    : data_(std::move(data)), data_dir_(data_.path() / "data"), engine_(std::move(engine)) {}

Harness::~Harness() { engine_.reset(); }

Result<std::unique_ptr<Harness>> Harness::Start(const HarnessOptions& options) {
  auto temp = TempDirectory::Create("pennywhim-test");
  if (!temp) return temp.error();
  const auto& root = temp->path();
  std::error_code ec;
  for (const char* dir : {"data", "xdg-data", "xdg-config", "xdg-cache"}) {
    std::filesystem::create_directories(root / dir, ec);
  }
  // These have to be set before Engine::Create. setenv changes them for the whole process, and the
  // final 1 replaces a value already there.
  setenv("PENNYWHIM_DATA_DIR", (root / "data").c_str(), 1);
  setenv("XDG_DATA_HOME", (root / "xdg-data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root / "xdg-config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (root / "xdg-cache").c_str(), 1);
  if (!options.window) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);

  EngineConfig config;
  config.headless = !options.window;
  config.width = options.width;
  config.height = options.height;
  config.resource_root = options.resource_root;
  config.fixed_step = options.step;
  config.draw_fixed_frames = options.draw_frames;
  config.vsync = false;
  auto engine = Engine::Create(config);
  if (!engine) return engine.error();
  // The constructor is private, so make_unique cannot reach it. From here the harness owns both
  // parts, and an early return below destroys the engine before the directory.
  std::unique_ptr<Harness> harness(new Harness(std::move(temp).value(), std::move(engine).value()));
  harness->step_ = options.step;
  if (options.setup) options.setup(*harness->engine_);
  if (!options.screen.empty()) {
    if (auto st = harness->engine_->screens().LoadNow(options.screen); !st) return st.error();
  }
  return harness;
}

void Harness::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) engine_->RunFrame();
}

bool Harness::RunUntil(const std::function<bool()>& done, int max_frames, double min_real_seconds) {
  using Clock = std::chrono::steady_clock;
  const double step = std::max(step_, 0.0);
  // With the defaults, 600 frames of 1/60 s stand for 10 s, so min_real_seconds counts only above
  // 10; with a step of 0 it is the whole limit.
  const double real_seconds = std::max(max_frames * step, min_real_seconds);
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(real_seconds));
  const auto pace = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(std::max(step, 0.001)));
  for (int i = 0;; ++i) {
    // Tested before each frame, so a condition that already holds runs none, and the last frame's
    // effect is still seen.
    if (done()) return true;
    if (i >= max_frames) {
      if (Clock::now() >= deadline) return false;
      std::this_thread::sleep_for(pace);
    }
    engine_->RunFrame();
  }
}

float Harness::canvas_proportion() const {
  return CanvasScaler(engine_->output_width(), engine_->output_height()).proportion();
}

Result<Vec2> Harness::WindowPositionOf(std::string_view name) {
  Node* node = Find(name);
  if (!node) return MakeError("no node named '" + std::string(name) + "'");
  return PointerDispatcher::WindowPositionOf(engine_->world(), *node, engine_->output_width(),
                                             engine_->output_height());
}

Result<Vec2> Harness::TouchPoint(std::string_view name) {
  Node* node = Find(name);
  if (!node) return MakeError("no node named '" + std::string(name) + "'");
  return UiQuery(*engine_).TouchPoint(*node);
}

Status Harness::TapAt(Vec2 at) {
  engine_->Inject(PointerEvent{PointerPhase::Down, 0, at});
  engine_->RunFrame();
  engine_->Inject(PointerEvent{PointerPhase::Up, 0, at});
  engine_->RunFrame();
  // Ok says only that the events were injected, not that a node took them.
  return Status::Ok();
}

Status Harness::Tap(std::string_view name) {
  auto at = TouchPoint(name);
  if (!at) return at.error();
  return TapAt(*at);
}

Status Harness::Drag(std::string_view name, Vec2 canvas_delta, int steps) {
  auto at = TouchPoint(name);
  if (!at) return at.error();
  if (steps < 1) steps = 1;
  // Canvas y is up, window y is down.
  const float k = 1 / canvas_proportion();
  // At 2 canvas units per window pixel, a delta of (100, 50) becomes (50, -25).
  const Vec2 delta{canvas_delta.x * k, -canvas_delta.y * k};
  engine_->Inject(PointerEvent{PointerPhase::Down, 0, *at});
  engine_->RunFrame();
  for (int i = 1; i <= steps; ++i) {
    // Each move is measured from the press point, so rounding does not add up: 5 steps give t =
    // 0.2, 0.4 and so on to 1, where the release also lands.
    float t = static_cast<float>(i) / steps;
    engine_->Inject(PointerEvent{PointerPhase::Move, 0, *at + delta * t});
    engine_->RunFrame();
  }
  engine_->Inject(PointerEvent{PointerPhase::Up, 0, *at + delta});
  engine_->RunFrame();
  return Status::Ok();
}

void Harness::PressBack() {
  engine_->Inject(KeyEvent{true, Key::Back});
  engine_->RunFrame();
  engine_->Inject(KeyEvent{false, Key::Back});
  engine_->RunFrame();
}

Result<Bitmap> Harness::ReadPixels(PixelFormat format, RowOrder rows) {
  return engine_->RenderAndRead(format, rows);
}

Status Harness::SaveScreenshot(const std::filesystem::path& file) {
  auto pixels = ReadPixels();
  if (!pixels) return pixels.error();
  return PngCodec::EncodeFile(*pixels, file);
}

}  // namespace pw
