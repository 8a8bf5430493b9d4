// Dragging on the stage in a real window. Prints the process's CPU per dragged frame, a finger
// circling the thing under it, over the busiest stage of still things (20 avatars of a full
// capture, 100 of each other kind, no animated art) against a stage of one letter, pair by pair in
// one run, with the ratio; the same for the busy stage with its animated pets, letters and
// stickers, and for the busy still stage drawn whole every frame (the still-layer cache off); the
// press's own frame, when the cache draws its targets, and the ratio per frame from press to
// release; and whether a held frame drawn through the cache has the pixels of it drawn whole.
//
//   build/bin/bench_stage_drag [--pairs N] [--frames N] [--size WxH] [--shots DIR]
//       [--only one|still|animated|whole]
// Without a display it runs itself under xvfb-run (pin cores with taskset around it).

#include <sys/resource.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/scene/BusyStage.h"
#include "bench/scene/SceneScreenRun.h"
#include "platform/engine/Engine.h"
#include "platform/harness/Harness.h"
#include "platform/image/PngCodec.h"
#include "scene/SceneController.h"
#include "scene/StageKind.h"

namespace {

using namespace pennywhim;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "bench_stage_drag: %s\n", why.c_str());
  std::exit(1);
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

struct Figures {
  double cpu_ms = 0;      // per dragged frame (the finger moving)
  double gesture_ms = 0;  // per frame from press to release, the press's frame included
  double press_ms = 0;    // the press's frame (the targets are drawn then)
  std::uint64_t target_draws = 0;
  std::size_t drawn_rectangles = 0;
};

struct Stage {
  const char* name;
  SSaveData record;
  int kind;  // what the finger drags: the first node of this kind...
  int index;
  bool cache = true;
};

class DragRun {
 public:
  DragRun(bench::SceneScreenRun& run, int frames) : run_(run), frames_(frames) {}

  void Load(const Stage& stage) {
    const RebuildReport report = run_.sc->LoadScene(stage.record);
    if (report.total_built() == 0) Fail(std::string("nothing built for ") + stage.name);
    run_.harness->RunFrames(10);  // textures uploaded, the last rebuild's nodes gone
  }

  pw::Node* Thing(const Stage& stage) {
    const auto& nodes = run_.sc->Stage()->Nodes(stage.kind);
    if (stage.index >= static_cast<int>(nodes.size()) || !nodes[stage.index])
      Fail(std::string("nothing to drag on ") + stage.name);
    return nodes[stage.index].get();
  }

  pw::Vec2 At(pw::Node& node) {
    pw::Engine& e = run_.harness->engine();
    return pw::PointerDispatcher::WindowPositionOf(e.world(), node, e.output_width(),
                                                   e.output_height());
  }

  // Press, circle for `frames_` frames, release: CPU and wall time per frame of the gesture.
  Figures Drag(const Stage& stage) {
    // Drawn whole, a frame takes long: a shorter drag says as much.
    const int frames = stage.cache ? frames_ : std::max(20, frames_ / 4);
    pw::Engine& e = run_.harness->engine();
    e.display().set_still_cache(stage.cache);
    pw::Node* thing = Thing(stage);
    const pw::Vec2 at = At(*thing);
    const float radius = 40.0f * e.output_width() / 540.0f;
    const std::uint64_t draws = e.display().still_cache().target_draws();
    std::size_t rectangles = 0;
    const double cpu0 = CpuSeconds();
    e.Inject(pw::PointerEvent{pw::PointerPhase::Down, 0, at});
    e.RunFrame();
    const double cpu1 = CpuSeconds();
    for (int i = 0; i < frames; ++i) {
      const float a = i * 0.1f;
      e.Inject(
          pw::PointerEvent{pw::PointerPhase::Move, 0,
                           at + pw::Vec2{radius * std::cos(a) - radius, radius * std::sin(a)}});
      e.RunFrame();
      rectangles = std::max(rectangles, e.display().still_cache().drawn_rectangles());
    }
    const double cpu2 = CpuSeconds();
    if (!(run_.sc->DD()->icon() != nullptr && run_.sc->DD()->moved()))
      Fail(std::string("the finger did not drag on ") + stage.name);
    e.Inject(pw::PointerEvent{pw::PointerPhase::Up, 0, at});
    e.RunFrame();
    const double cpu3 = CpuSeconds();
    e.display().set_still_cache(true);
    run_.harness->RunFrames(3);
    return {(cpu2 - cpu1) * 1000 / frames, (cpu3 - cpu0) * 1000 / (frames + 2),
            (cpu1 - cpu0) * 1000, e.display().still_cache().target_draws() - draws, rectangles};
  }

  // A frame with the finger down mid-drag, drawn through the cache and drawn whole.
  int CompareHeldFrame(const Stage& stage, const std::string& shots) {
    pw::Engine& e = run_.harness->engine();
    pw::Node* thing = Thing(stage);
    const pw::Vec2 at = At(*thing);
    e.Inject(pw::PointerEvent{pw::PointerPhase::Down, 0, at});
    e.RunFrame();
    for (int i = 1; i <= 20; ++i) {
      e.Inject(pw::PointerEvent{pw::PointerPhase::Move, 0, at + pw::Vec2{i * 3.0f, i * 2.0f}});
      e.RunFrame();
    }
    e.display().set_still_cache(true);
    auto cached = e.RenderAndRead();
    e.display().set_still_cache(false);
    auto whole = e.RenderAndRead();
    e.display().set_still_cache(true);
    e.Inject(pw::PointerEvent{pw::PointerPhase::Up, 0, at});
    e.RunFrame();
    if (!cached || !whole) Fail("cannot read the window back");
    if (!shots.empty()) {
      (void)pw::PngCodec::EncodeFile(*cached, shots + "/held-cached.png");
      (void)pw::PngCodec::EncodeFile(*whole, shots + "/held-whole.png");
    }
    int differ = 0;
    for (int y = 0; y < whole->height(); ++y)
      for (int x = 0; x < whole->width(); ++x) {
        const pw::Rgba8 a = cached->Pixel(x, y), b = whole->Pixel(x, y);
        if (a.r != b.r || a.g != b.g || a.b != b.b) ++differ;
      }
    return differ;
  }

 private:
  bench::SceneScreenRun& run_;
  int frames_;
};

struct Spread {
  double median, min, max;
};

Spread Of(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  return {median, v.front(), v.back()};
}

}  // namespace

int main(int argc, char** argv) {
  int pairs = 5, frames = 120, width = 540, height = 960;
  std::string shots, only;
  for (int i = 1; i < argc; ++i) {
    auto next = [&]() -> const char* {
      if (i + 1 >= argc) Fail(std::string("no value after ") + argv[i]);
      return argv[++i];
    };
    if (!std::strcmp(argv[i], "--pairs")) {
      pairs = std::max(1, std::atoi(next()));
    } else if (!std::strcmp(argv[i], "--frames")) {
      frames = std::max(20, std::atoi(next()));
    } else if (!std::strcmp(argv[i], "--size")) {
      if (std::sscanf(next(), "%dx%d", &width, &height) != 2) Fail("--size WxH");
    } else if (!std::strcmp(argv[i], "--shots")) {
      shots = next();
    } else if (!std::strcmp(argv[i], "--only")) {
      only = next();
    } else {
      Fail(
          "usage: bench_stage_drag [--pairs N] [--frames N] [--size WxH] [--shots DIR] "
          "[--only one|still|animated|whole]");
    }
  }
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    // A window needs a display: a private Xvfb one large enough for the window (make bench runs
    // every benchmark as it is).
    const std::string screen =
        "-screen 0 " + std::to_string(width + 120) + "x" + std::to_string(height + 180) + "x24";
    std::vector<char*> args{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                            const_cast<char*>("-s"), const_cast<char*>(screen.c_str())};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp("xvfb-run", args.data());
    Fail("no display, and xvfb-run did not start: run it under a display");
  }
  auto run = bench::StartSceneScreen("bench_stage_drag", width, height, /*window=*/true);
  pw::Engine& engine = run->harness->engine();
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(engine.renderer().sdl(), &info);

  const SceneStage& stage = *run->sc->Stage();
  const Stage one{"one letter", bench::OneLetterRecord(stage), kKindFont, 0};
  const Stage still{"busiest still", bench::FullRecord(stage, bench::Motion::StillOnly),
                    kKindAvatar, 7};
  const Stage animated{"with animated", bench::FullRecord(stage), kKindAvatar, 7};
  Stage whole = still;
  whole.name = "still, drawn whole";
  whole.cache = false;

  DragRun drag(*run, frames);
  if (!only.empty()) {
    // One stage dragged again and again, for a profiler.
    const Stage* s = only == "one"        ? &one
                     : only == "still"    ? &still
                     : only == "animated" ? &animated
                                          : &whole;
    drag.Load(*s);
    for (int p = 0; p < pairs; ++p) std::printf("%s: %.2f ms\n", s->name, drag.Drag(*s).cpu_ms);
    return 0;
  }
  drag.Load(still);
  const int differ = drag.CompareHeldFrame(still, shots);

  std::printf(
      "dragging on the stage in a window of %d x %d, renderer %s; CPU per frame of a %d-frame"
      " drag, press to release, %d pairs\n",
      engine.output_width(), engine.output_height(), info.name, frames, pairs);
  std::vector<double> one_ms, still_ms, animated_ms, whole_ms, ratio, animated_ratio, whole_ratio,
      gesture_ratio, press_one, press_still;
  for (int p = 0; p < pairs; ++p) {
    std::vector<Figures> f;
    for (const Stage* s : {&one, &still, &animated, static_cast<const Stage*>(&whole)}) {
      drag.Load(*s);
      f.push_back(drag.Drag(*s));
    }
    one_ms.push_back(f[0].cpu_ms);
    still_ms.push_back(f[1].cpu_ms);
    animated_ms.push_back(f[2].cpu_ms);
    whole_ms.push_back(f[3].cpu_ms);
    ratio.push_back(f[1].cpu_ms / f[0].cpu_ms);
    animated_ratio.push_back(f[2].cpu_ms / f[0].cpu_ms);
    whole_ratio.push_back(f[3].cpu_ms / f[0].cpu_ms);
    gesture_ratio.push_back(f[1].gesture_ms / f[0].gesture_ms);
    press_one.push_back(f[0].press_ms);
    press_still.push_back(f[1].press_ms);
    std::printf(
        "  pair %d: one letter %.2f ms; busiest still %.2f ms (%.2fx; %llu target draws, at most "
        "%zu rectangles a frame); with animated things %.2f ms (%.2fx; %llu target draws, at most "
        "%zu rectangles a frame); busiest still drawn whole %.2f ms (%.2fx); press to release "
        "%.2f against %.2f ms a frame (%.2fx)\n",
        p + 1, f[0].cpu_ms, f[1].cpu_ms, ratio.back(),
        static_cast<unsigned long long>(f[1].target_draws), f[1].drawn_rectangles, f[2].cpu_ms,
        animated_ratio.back(), static_cast<unsigned long long>(f[2].target_draws),
        f[2].drawn_rectangles, f[3].cpu_ms, whole_ratio.back(), f[1].gesture_ms, f[0].gesture_ms,
        gesture_ratio.back());
  }
  auto line = [](const char* what, const std::vector<double>& ms, const std::vector<double>* r) {
    const Spread m = Of(ms);
    std::printf("%-34s %7.2f ms (%.2f-%.2f)", what, m.median, m.min, m.max);
    if (r) {
      const Spread q = Of(*r);
      std::printf("  ratio to one letter %.2fx (%.2f-%.2f)", q.median, q.min, q.max);
    }
    std::printf("\n");
  };
  std::printf("medians (min-max) of %d pairs, CPU per dragged frame:\n", pairs);
  line("  one letter", one_ms, nullptr);
  line("  busiest stage of still things", still_ms, &ratio);
  line("  busiest, animated things on it", animated_ms, &animated_ratio);
  line("  busiest still, drawn whole", whole_ms, &whole_ratio);
  const Spread g = Of(gesture_ratio);
  std::printf(
      "the press's frame (targets drawn): %.1f ms busiest still, %.1f ms one letter; per frame "
      "from press to release the ratio is %.2fx (%.2f-%.2f)\n",
      Of(press_still).median, Of(press_one).median, g.median, g.min, g.max);
  std::printf("target: a dragged frame on the busiest still stage <= 1.5x one letter's: %s\n",
              Of(ratio).median <= 1.5 ? "met" : "missed");
  std::printf(
      "held frame on the busiest still stage, cached against drawn whole: %d of %d pixels"
      " differ\n",
      differ, engine.output_width() * engine.output_height());
  return 0;
}
