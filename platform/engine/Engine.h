#pragma once
// The running engine: window (or headless surface), renderer, resources, the live world with its
// screens, tasks, tweens, input and clocks. One frame:
//   input (events, pointer dispatch) → main-thread queue → background load step → behaviour
//   updates → stepped tasks → tweens → trigger step → render → end-of-frame tasks → deferred
//   destroys → screen switches.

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

  int output_width() const { return renderer_->output_width(); }
  int output_height() const { return renderer_->output_height(); }
  // Draws the current world and reads the window's pixels (no present).
  Result<Bitmap> RenderAndRead(PixelFormat format = PixelFormat::Rgba8,
                               RowOrder rows = RowOrder::TopFirst);

 private:
  explicit Engine(const EngineConfig& config);
  void PollInput();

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
  std::function<void()> collider_step_;  // BoxCollider trigger enter/exit, always on
  bool quit_ = false;
  bool text_input_on_ = false;
};

}  // namespace pw
