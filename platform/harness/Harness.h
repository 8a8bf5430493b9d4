#pragma once
// Drives the engine headless for tests: starts it on a screen with a temporary data directory
// (PENNYWHIM_DATA_DIR and the XDG folders point into it) and a given resource root, runs frames of
// a fixed step, taps and drags named nodes as a finger would, presses back, and reads the pixels.
//
//   auto h = Harness::Start({.screen = "Demo", .resource_root = dir, .setup = RegisterDemoScreen});
//   ASSERT_TRUE(h.ok()) << h.error().message;
//   (*h)->RunFrames(3);
//   ASSERT_TRUE((*h)->Tap("Button_Mirror").ok());

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Result.h"
#include "platform/engine/Engine.h"
#include "platform/harness/TempDirectory.h"

namespace pw {

struct HarnessOptions {
  std::string screen;  // empty: start with no screen
  std::filesystem::path resource_root;
  int width = 540;
  int height = 960;
  // 0: real time, as the app runs (frames that look like the last one are skipped).
  double step = 1.0 / 60;
  // A real window with the platform's renderer (GPU when there is one) instead of the software
  // renderer in memory; needs a display (xvfb-run, say).
  bool window = false;
  // Frames are drawn only when pixels are read (ReadPixels, SaveScreenshot) or a redraw is
  // asked; true draws every frame as the app does.
  bool draw_frames = false;
  // Registers screens and component types before the first screen loads.
  std::function<void(Engine&)> setup;
};

class Harness {
 public:
  static Result<std::unique_ptr<Harness>> Start(const HarnessOptions& options);
  ~Harness();

  Engine& engine() { return *engine_; }
  World& world() { return engine_->world(); }
  const std::filesystem::path& data_dir() const { return data_dir_; }

  void RunFrames(int frames);
  // Frames until `done` holds; whether it came true. Gives up after `max_frames` frames once as
  // much real time as those frames stand for (or `min_real_seconds`, when longer) has passed too:
  // undrawn frames take almost no time, and work on other threads (decoding, encoding, file
  // writes) still gets its real time. Past `max_frames` the frames keep the clock's pace, so the
  // app's own time limits on that work (a GIF's save) measure real time as in a live run instead
  // of running out in a few busy-waited seconds.
  bool RunUntil(const std::function<bool()>& done, int max_frames = 600,
                double min_real_seconds = 0);

  Node* Find(std::string_view name) { return engine_->world().Find(name); }
  template <typename T>
  T* Find(std::string_view name) {
    Node* node = Find(name);
    return node ? node->GetComponent<T>() : nullptr;
  }

  // Press in one frame, release in the next, at the centre of the node's rectangle. Fails when
  // the node is missing or inactive, scrolled out of its view, not taking touches, or when
  // something else on top would take the touch (UiQuery::TouchPoint says which).
  Status Tap(std::string_view name);
  Status TapAt(Vec2 window_position);
  // Press on the node, move by `canvas_delta` (canvas units) over `steps` frames, release.
  Status Drag(std::string_view name, Vec2 canvas_delta, int steps = 5);
  // Back key down in one frame, up in the next.
  void PressBack();

  // Window pixel of a node's centre, and canvas units per window pixel.
  Result<Vec2> WindowPositionOf(std::string_view name);
  float canvas_proportion() const;

  Result<Bitmap> ReadPixels(PixelFormat format = PixelFormat::Rgba8,
                            RowOrder rows = RowOrder::TopFirst);
  Status SaveScreenshot(const std::filesystem::path& file);

 private:
  double step_ = 1.0 / 60;
  Harness(TempDirectory data, std::unique_ptr<Engine> engine);
  Result<Vec2> TouchPoint(std::string_view name);

  TempDirectory data_;
  std::filesystem::path data_dir_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace pw
