// A screen of 1000 image nodes: the engine's whole frame against a bare SDL_RenderCopy loop over
// the same device textures and rectangles, on the same renderer, in the same run. On the software
// renderer both are mostly pixel fill, so each pair also runs on an output of 9 x 16 pixels where
// filling costs next to nothing: there the difference is the engine's own CPU time per frame
// (tree walk, layout, draw lists), printed apart from the renderer's.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Image.h"
#include "platform/engine/Engine.h"

namespace {

constexpr int kNodes = 1000;
constexpr int kTextures = 8;

struct Fixture {
  std::unique_ptr<pw::Engine> engine;
  std::vector<std::shared_ptr<pw::Texture>> textures;
  std::vector<SDL_Texture*> device;  // per node
  std::vector<SDL_FRect> rects;      // per node, window pixels

  explicit Fixture(int width, int height) {
    pw::EngineConfig config;
    config.width = width;
    config.height = height;
    // PW_BENCH_WINDOW=1: a real window and the GPU renderer (needs a display, e.g. xvfb-run).
    const char* window = std::getenv("PW_BENCH_WINDOW");
    config.headless = !(window && std::string(window) == "1");
    config.fixed_step = 1.0 / 60;
    config.vsync = false;
    auto e = pw::Engine::Create(config);
    if (!e) {
      std::fprintf(stderr, "%s\n", e.error().message.c_str());
      std::exit(1);
    }
    engine = std::move(e).value();
    for (int t = 0; t < kTextures; ++t) {
      pw::Bitmap b(32, 32);
      b.Fill({static_cast<std::uint8_t>(40 + t * 25), 120, static_cast<std::uint8_t>(200 - t * 20),
              255});
      textures.push_back(std::make_shared<pw::Texture>(std::move(b)));
    }
    auto root = std::make_unique<pw::Node>("Canvas");
    root->SetAnchors({0, 0}, {1, 1});
    root->set_size({0, 0});
    for (int i = 0; i < kNodes; ++i) {
      pw::Node* n = root->CreateChild("Image_" + std::to_string(i));
      // A 40 x 25 grid over the canvas, 32 x 32 units each (16 x 16 pixels at the default size).
      float x = -520 + (i % 40) * 26.f, y = -900 + (i / 40) * 72.f;
      n->set_position({x, y, 0});
      n->set_size({32, 32});
      auto sprite = std::make_shared<pw::Sprite>(textures[i % kTextures]);
      n->AddComponent<pw::Image>(std::move(sprite));
    }
    engine->world().AddRoot(std::move(root));
    engine->RunFrame();  // uploads the textures
    // The same draws, worked out once, for the bare loop.
    auto view = pw::CameraView::For(nullptr, engine->output_width(), engine->output_height(), true);
    for (int i = 0; i < kNodes; ++i) {
      float x = -520 + (i % 40) * 26.f, y = -900 + (i / 40) * 72.f;
      pw::Vec2 a = view.ToPixels({x - 16, y + 16});
      pw::Vec2 b = view.ToPixels({x + 16, y - 16});
      rects.push_back({a.x, a.y, b.x - a.x, b.y - a.y});
      device.push_back(engine->renderer().DeviceTexture(textures[i % kTextures]));
    }
  }
};

// Argument 0: the default 540 x 960 output; 1: 9 x 16 pixels (next to no fill).
Fixture& Shared(std::int64_t size) {
  static Fixture full(540, 960);
  static Fixture tiny(9, 16);
  return size == 0 ? full : tiny;
}

void BM_EngineFrame(benchmark::State& state) {
  Fixture& f = Shared(state.range(0));
  for (auto _ : state) {
    f.engine->RunFrame();
    SDL_RenderFlush(f.engine->renderer().sdl());
  }
}
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_EngineFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);

void BM_RawRenderCopy(benchmark::State& state) {
  Fixture& f = Shared(state.range(0));
  SDL_Renderer* r = f.engine->renderer().sdl();
  for (auto _ : state) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (int i = 0; i < kNodes; ++i) SDL_RenderCopyF(r, f.device[i], nullptr, &f.rects[i]);
    SDL_RenderFlush(r);
    f.engine->renderer().Present();  // a frame is only done once shown, as the engine's is
  }
}
BENCHMARK(BM_RawRenderCopy)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);

// Keeps each benchmark's time per iteration for the comparison line.
class Recorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Aggregate &&
          (run.aggregate_name == "median" || run.aggregate_name == "min")) {
        times[run.run_name.function_name + "/" + run.run_name.args + "/" + run.aggregate_name] =
            run.GetAdjustedCPUTime();
      }
    }
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  // The machine may be shared: run both several times, interleaved, and compare medians and
  // minimums.
  std::vector<char*> args(argv, argv + argc);
  std::string reps = "--benchmark_repetitions=15",
              interleave = "--benchmark_enable_random_interleaving=true";
  std::string only_aggregates = "--benchmark_report_aggregates_only=true";
  args.push_back(reps.data());
  args.push_back(interleave.data());
  args.push_back(only_aggregates.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  // On a busy machine noise only ever adds time, so the fastest runs are the fairest pair.
  const char* renderer = Shared(0).engine->renderer().software() ? "software" : "GPU";
  for (const char* statistic : {"median", "min"}) {
    auto time = [&](const char* name, const char* size) {
      auto found = recorder.times.find(std::string(name) + "/" + size + "/" + statistic);
      return found == recorder.times.end() ? -1.0 : found->second;
    };
    const double engine = time("BM_EngineFrame", "0"), raw = time("BM_RawRenderCopy", "0");
    const double engine_tiny = time("BM_EngineFrame", "1"),
                 raw_tiny = time("BM_RawRenderCopy", "1");
    if (engine < 0 || raw <= 0 || engine_tiny < 0 || raw_tiny < 0) continue;
    std::printf(
        "1000 image nodes (%s of 15, CPU time, %s renderer):\n"
        "  540 x 960: engine frame %.1f us, raw SDL_RenderCopy loop %.1f us\n"
        "  9 x 16:    engine frame %.1f us, raw SDL_RenderCopy loop %.1f us\n"
        "  the engine's own work per frame %.1f us; the renderer's at 540 x 960 %.1f us\n",
        statistic, renderer, engine, raw, engine_tiny, raw_tiny, engine_tiny - raw_tiny,
        engine - (engine_tiny - raw_tiny));
  }
  benchmark::Shutdown();
  return 0;
}
