#pragma once
// The running engine: window (or headless surface), renderer, resources, the live world with its
// screens, tasks, tweens, input and clocks. One frame:
//   input (events, pointer dispatch) → main-thread queue → background load step → behaviour
//   updates → stepped tasks → tweens → trigger step → render → end-of-frame tasks → deferred
//   destroys → screen switches.
//
// On real time (no fixed step) a frame whose picture would equal the last one shown is not drawn
// or presented, and while nothing moves the loop sleeps until input arrives, a task is due or a
// worker posts, waking a few times a second at most for updates that poll. A still screen then
// costs next to nothing, which on a phone is the battery. With a fixed step (tests, headless
// runs) every frame is drawn and nothing sleeps, so runs stay exactly repeatable.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/Result.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/engine/EngineConfig.h"
#include "platform/engine/FrameClock.h"
#include "platform/image/Bitmap.h"
#include "platform/input/Input.h"
#include "platform/input/PointerDispatcher.h"
#include "platform/render/DisplayRenderer.h"
#include "platform/render/FrameGrab.h"
#include "platform/render/Renderer.h"
#include "platform/resources/Resources.h"
#include "platform/screen/ComponentFactory.h"
#include "platform/screen/ScreenManager.h"
#include "platform/screen/ScreenRegistry.h"
#include "platform/screen/TemplateInstantiator.h"
#include "platform/tasks/TaskScheduler.h"
#include "platform/tasks/TweenRunner.h"

struct SDL_Window;

namespace pw {

class Engine {
 public:
  static Result<std::unique_ptr<Engine>> Create(const EngineConfig& config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Registration, before the first screen loads.
  ScreenRegistry& screen_registry() { return registry_; }
  ComponentFactory& components() { return factory_; }

  World& world() { return *world_; }
  ScreenManager& screens() { return *screens_; }
  Resources& resources() { return *resources_; }
  TemplateInstantiator& templates() { return *templates_; }
  TaskScheduler& tasks() { return tasks_; }
  TweenRunner& tweens() { return tweens_; }
  Input& input() { return input_; }
  Time& time() { return time_; }
  MainThreadQueue& main_thread() { return main_thread_; }
  Services& services() { return services_; }
  Renderer& renderer() { return *renderer_; }
  DisplayRenderer& display() { return *display_; }
  const EngineConfig& config() const { return config_; }

  void RunFrame();
  // Frames until a quit event or RequestQuit; returns the exit code.
  int Run();
  void RequestQuit() { quit_ = true; }
  bool quit_requested() const { return quit_; }

  // Events for the next frame, as if the platform had sent them (tests, automation).
  void Inject(InputEvent event) { injected_.push_back(std::move(event)); }
  // Collider triggers (built in) and this extra per-frame step run between tweens and rendering.
  void SetTriggerStep(std::function<void()> step) { trigger_step_ = std::move(step); }
  void SetTextRasterizer(std::unique_ptr<TextRasterizer> text);
  TextRasterizer& text_rasterizer() { return *text_; }
  // The app's language index, for texts that do not name their own (fonts depend on it).
  void SetTextLanguage(int language);
  PointerDispatcher& pointers() { return pointers_; }

  // Text typed on the keyboard (or an on-screen one) arrives as TextInputEvents while on.
  void SetTextInput(bool on);
  void SetTargetFrameRate(int frames_per_second) { config_.target_frame_rate = frames_per_second; }
  void SetVSync(bool vsync);
  void SetFixedStep(double seconds) { clock_.set_fixed_step(seconds); }

  // Frames drawn and presented, and frames skipped because nothing changed (diagnostics).
  std::uint64_t frames_drawn() const { return frames_drawn_; }
  std::uint64_t frames_skipped() const { return frames_skipped_; }
  // The next frame is drawn even if it looks the same (the window was uncovered, say).
  void RequestRedraw() { redraw_ = true; }
  // Longest sleep while nothing moves: Update hooks that poll still run this often.
  static constexpr double kIdleWakeSeconds = 0.25;

  int output_width() const { return renderer_->output_width(); }
  int output_height() const { return renderer_->output_height(); }
  // A read-back taken from the frames as they are drawn (one at a time; null ends it). The grab
  // must outlive its registration.
  void SetFrameGrab(FrameGrab* grab) { frame_grab_ = grab; }
  FrameGrab* frame_grab() const { return frame_grab_; }

  // Draws the current world and reads the window's pixels (no present).
  Result<Bitmap> RenderAndRead(PixelFormat format = PixelFormat::Rgba8,
                               RowOrder rows = RowOrder::TopFirst);

 private:
  explicit Engine(const EngineConfig& config);
  void SetWindowIcon(const std::filesystem::path& png);
  void PollInput();
  bool FrameChanged();
  // Sleeps until input, a due task or kIdleWakeSeconds, when nothing is moving.
  void WaitWhileIdle();

  EngineConfig config_;
  SDL_Window* window_ = nullptr;
  bool sdl_started_ = false;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<TextRasterizer> text_;
  std::unique_ptr<DisplayRenderer> display_;
  std::unique_ptr<Resources> resources_;
  ComponentFactory factory_;
  ScreenRegistry registry_;
  std::unique_ptr<TemplateInstantiator> templates_;
  TaskScheduler tasks_;
  TweenRunner tweens_;
  Input input_;
  Time time_;
  MainThreadQueue main_thread_;
  PointerDispatcher pointers_;
  Services services_;
  std::unique_ptr<World> world_;
  std::unique_ptr<ScreenManager> screens_;
  FrameClock clock_;
  std::vector<InputEvent> injected_;
  std::function<void()> trigger_step_;
  FrameGrab* frame_grab_ = nullptr;
  std::function<void()> collider_step_;  // BoxCollider trigger enter/exit, always on
  bool quit_ = false;
  bool text_input_on_ = false;
  int groups_arrived_ = 0;
  bool redraw_ = true;
  std::uint64_t last_signature_ = 0;
  std::uint64_t frames_drawn_ = 0;
  std::uint64_t frames_skipped_ = 0;
};

}  // namespace pw
