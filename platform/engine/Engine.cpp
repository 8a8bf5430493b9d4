#include "platform/engine/Engine.h"

#include "platform/engine/HostTurn.h"

#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdlib>

#include "platform/animation/Animator.h"
#include "platform/collision/Collision.h"
#include "platform/collision/TriggerSystem.h"
#include "platform/core/CanvasScaler.h"
#include "platform/device/Device.h"
#include "platform/engine/WindowSize.h"
#include "platform/image/PngCodec.h"
#include "platform/input/SdlEventAdapter.h"
#include "platform/render/EngineTextRasterizer.h"
#include "platform/render/FrameSignature.h"
#include "platform/widgets/WidgetComponents.h"

namespace pw {
namespace {

// Pictures are decoded in large blocks, often on worker threads, and let go once the renderer
// has its copy. glibc would raise its mapping threshold after the first such block is freed and
// then keep later ones in thread heaps that are never given back; a fixed threshold maps every
// large block on its own, so freeing it returns the memory at once.
void ReturnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
  static const bool done = mallopt(M_MMAP_THRESHOLD, 256 * 1024) == 1;
  (void)done;
#endif
}

}  // namespace

Engine::Engine(const EngineConfig& config) : config_(config), clock_(config.fixed_step) {
  clock_.set_paced(config.paced_fixed_step);
}

Result<std::unique_ptr<Engine>> Engine::Create(const EngineConfig& config) {
  ReturnLargeBlocksWhenFreed();
  std::unique_ptr<Engine> e(new Engine(config));
  if (config.headless) {
    // No display is needed; keep SDL from looking for one (or for sound).
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    return MakeError(std::string("SDL did not start: ") + SDL_GetError());
  }
  e->sdl_started_ = true;
  // Desktop SDL starts with text input on; typed text (and a phone's keyboard) waits for a field.
  SDL_StopTextInput();
  if (config.headless) {
    auto renderer = Renderer::CreateHeadless(config.width, config.height);
    if (!renderer) return renderer.error();
    e->renderer_ = std::move(renderer).value();
  } else {
    WindowFit fit;
    fit.wanted_width = config.width;
    fit.wanted_height = config.height;
    fit.canvas_width = static_cast<int>(CanvasScaler::kReferenceWidth);
    fit.canvas_height = static_cast<int>(CanvasScaler::kReferenceHeight);
    SDL_Rect usable{0, 0, config.width + fit.frame_width, config.height + fit.frame_height};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
      usable = {0, 0, config.width + fit.frame_width, config.height + fit.frame_height};
    }
    const WindowRect area{usable.x, usable.y, usable.w, usable.h};
    const WindowRect first = FirstWindowRect(area, fit);
    e->window_ = SDL_CreateWindow(config.title.c_str(), first.x, first.y, first.width, first.height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!e->window_) return MakeError(std::string("no window: ") + SDL_GetError());
    const WindowRect smallest = MinimumWindowSize(area, fit);
    SDL_SetWindowMinimumSize(e->window_, smallest.width, smallest.height);
    if (!config.icon.empty()) e->SetWindowIcon(config.resource_root / (config.icon + ".png"));
    auto renderer = Renderer::CreateForWindow(e->window_, config.vsync);
    if (!renderer) return renderer.error();
    e->renderer_ = std::move(renderer).value();
  }
  e->text_ = MakeDefaultTextRasterizer((config.resource_root / "Fonts").string());
  e->display_ = std::make_unique<DisplayRenderer>(*e->renderer_, e->text_.get());
  e->resources_ = std::make_unique<Resources>(config.resource_root);
  e->templates_ = std::make_unique<TemplateInstantiator>(*e->resources_, e->factory_);
  e->world_ = std::make_unique<World>(&e->services_);
  e->screens_ =
      std::make_unique<ScreenManager>(*e->world_, *e->resources_, *e->templates_, e->registry_);
  Services& s = e->services_;
  s.resources = e->resources_.get();
  s.tasks = &e->tasks_;
  s.tweens = &e->tweens_;
  s.input = &e->input_;
  s.time = &e->time_;
  s.screens = e->screens_.get();
  s.main_thread = &e->main_thread_;
  s.templates = e->templates_.get();
  s.world = e->world_.get();
  s.pointers = &e->pointers_;
  s.text = e->text_.get();
  e->pointers_.set_drag_threshold(PointerDispatcher::DragThresholdForDpi(Device().Dpi()));
  RegisterWidgetComponents(e->factory_);
  RegisterAnimationComponents(e->factory_);
  RegisterCollisionComponents(e->factory_);
  auto triggers = std::make_shared<TriggerSystem>();
  e->collider_step_ = [triggers, world = e->world_.get()] { triggers->Step(*world); };
  return e;
}

Engine::~Engine() {
  // Behaviours may use every service while they are torn down, so the tree goes first.
  if (world_) world_->Clear();
  screens_.reset();
  world_.reset();
  display_.reset();
  text_.reset();
  renderer_.reset();
  if (window_) SDL_DestroyWindow(window_);
  if (sdl_started_) SDL_Quit();
}

void Engine::SetWindowIcon(const std::filesystem::path& png) {
  auto icon = PngCodec::DecodeFile(png);
  if (!icon || icon->format() != PixelFormat::Rgba8) return;  // the system's icon stays
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(icon->data().data(), icon->width(), icon->height(), 32,
                                         icon->stride(), SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window_, surface);  // SDL copies the pixels
  SDL_FreeSurface(surface);
}

void Engine::SetTextRasterizer(std::unique_ptr<TextRasterizer> text) {
  text_ = std::move(text);
  display_->set_text_rasterizer(text_.get());
  services_.text = text_.get();
}

void Engine::SetTextLanguage(int language) {
  if (language == display_->text_language()) return;
  display_->set_text_language(language);
  text_->ReleaseLanguagesOtherThan(language);
}

void Engine::SetTextInput(bool on) {
  input_.RequestTextInput(on);
  text_input_on_ = on;
  if (on) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

void Engine::SetVSync(bool vsync) {
  config_.vsync = vsync;
  renderer_->SetVSync(vsync);
}

void Engine::PollInput() {
  input_.BeginFrame();
  float sx = 1, sy = 1;
  if (window_) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ww > 0 && wh > 0) {
      sx = static_cast<float>(output_width()) / ww;
      sy = static_cast<float>(output_height()) / wh;
    }
  }
  std::vector<InputEvent> events;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // The window was shown, uncovered, resized or its renderer lost its textures: draw anew.
    if (e.type == SDL_WINDOWEVENT || e.type == SDL_RENDER_TARGETS_RESET ||
        e.type == SDL_RENDER_DEVICE_RESET) {
      redraw_ = true;
    }
    // Cached frames live in targets whose pixels such a reset takes away; a device reset takes
    // every texture with it.
    if (e.type == SDL_RENDER_DEVICE_RESET) renderer_->ForgetDeviceTextures();
    if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
      display_->TargetsLost();
    }
    if (auto translated = SdlEventAdapter::Translate(e, sx, sy, output_width(), output_height())) {
      events.push_back(std::move(*translated));
    }
  }
  for (auto& injected : injected_) events.push_back(std::move(injected));
  injected_.clear();
  for (const InputEvent& event : events) {
    input_.Feed(event);
    if (const auto* pointer = std::get_if<PointerEvent>(&event)) {
      pointers_.Dispatch(*world_, *pointer, output_width(), output_height());
    } else if (const auto* wheel = std::get_if<WheelEvent>(&event)) {
      pointers_.DispatchWheel(*world_, *wheel, output_width(), output_height());
    } else if (const auto* resize = std::get_if<ResizeEvent>(&event)) {
      if (config_.headless) (void)renderer_->ResizeHeadless(resize->width, resize->height);
    } else if (std::holds_alternative<QuitEvent>(event)) {
      quit_ = true;
    }
  }
}

void Engine::RunFrame() {
  time_.Advance(clock_.Tick());
  PollInput();
  main_thread_.Drain();
  // A group of resources that arrived may hold fonts the texts were missing.
  if (const int arrived = resources_->groups().arrived_count(); arrived != groups_arrived_) {
    groups_arrived_ = arrived;
    if (text_ && text_->FindArrivedFonts()) {
      // Texts drawn with missing glyphs are drawn again with the new faces.
      display_->FontsArrived();
      redraw_ = true;
    }
  }
  screens_->Step();
  world_->UpdateBehaviours();
  tasks_.Step(time_.delta(), time_.unscaled_delta());
  tweens_.Step(time_.delta(), time_.unscaled_delta());
  if (collider_step_) collider_step_();
  if (trigger_step_) trigger_step_();
  // Text fields ask for typed text (and the on-screen keyboard) through Input.
  if (input_.text_input_wanted() != text_input_on_) SetTextInput(input_.text_input_wanted());
  // A wanted read-back needs a drawn frame, even one that looks like the last.
  const bool grab = frame_grab_ != nullptr && frame_grab_->Armed();
  const bool draw = FrameChanged() || grab;
  display_->SetHeld(pointers_.PressedNodes());
  if (draw) {
    display_->RenderFrame(*world_, frame_grab_);
    renderer_->Present();
    ++frames_drawn_;
  } else {
    ++frames_skipped_;
  }
  tasks_.StepEndOfFrame();
  world_->FlushDestroys();
  screens_->EndOfFrame();
  renderer_->Collect();
  if (draw || clock_.fixed_step() > 0) {
    // Vsync alone is not trusted to pace the loop (some drivers ignore it); a fixed step
    // never sleeps, drawn or not.
    clock_.WaitForNextFrame(config_.target_frame_rate);
  } else {
    WaitWhileIdle();
  }
  HostTurn();
}

bool Engine::FrameChanged() {
  if (clock_.fixed_step() > 0) {
    const bool asked = redraw_;
    redraw_ = false;
    return config_.draw_fixed_frames || asked;
  }
  // Texts that follow the app's language change their fonts with it.
  const std::uint64_t signature =
      FrameSignature::Of(*world_, output_width(), output_height()) * 31 +
      static_cast<std::uint64_t>(display_->text_language());
  const bool changed = redraw_ || signature != last_signature_;
  redraw_ = false;
  last_signature_ = signature;
  return changed;
}

void Engine::WaitWhileIdle() {
  // Something that moves without changing the picture yet, or work waiting: keep the frame pace.
  const bool busy = tweens_.running() > 0 || main_thread_.pending() > 0 ||
                    (screens_->pending_load() && !screens_->pending_load()->done()) ||
                    !injected_.empty() || quit_;
  const double due = std::min(kIdleWakeSeconds, tasks_.SecondsUntilNextDue());
  const double frame = config_.target_frame_rate > 0 ? 1.0 / config_.target_frame_rate : 0;
  if (busy || due <= frame) {
    clock_.WaitForNextFrame(config_.target_frame_rate);
    return;
  }
  const int ms = static_cast<int>(due * 1000);
  if (window_) {
    // Returns early on any event; the event stays queued for the next frame's input pass.
    SDL_WaitEventTimeout(nullptr, ms);
  } else {
    // No window, no events to wait for (and SDL would poll for them every millisecond).
    SDL_Delay(static_cast<Uint32>(ms));
  }
  clock_.AllowDelta(due);
}

int Engine::Run() {
  while (!quit_) RunFrame();
  return 0;
}

Result<Bitmap> Engine::RenderAndRead(PixelFormat format, RowOrder rows) {
  display_->SetHeld(pointers_.PressedNodes());
  display_->RenderFrame(*world_);
  return renderer_->ReadPixels(format, rows);
}

}  // namespace pw
