// A screen of 1000 image nodes: the engine's whole frame against a bare SDL_RenderCopy loop over
// the same device textures and rectangles, on the same renderer, in the same run. Prints both and
// the engine's overhead.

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

  Fixture() {
    pw::EngineConfig config;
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

Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_EngineFrame(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    f.engine->RunFrame();
    SDL_RenderFlush(f.engine->renderer().sdl());
  }
}
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

void BM_RawRenderCopy(benchmark::State& state) {
  Fixture& f = Shared();
  SDL_Renderer* r = f.engine->renderer().sdl();
  for (auto _ : state) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (int i = 0; i < kNodes; ++i) SDL_RenderCopyF(r, f.device[i], nullptr, &f.rects[i]);
    SDL_RenderFlush(r);
    f.engine->renderer().Present();  // a frame is only done once shown, as the engine's is
  }
}
BENCHMARK(BM_RawRenderCopy)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

// Keeps each benchmark's time per iteration for the comparison line.
class Recorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Aggregate &&
          (run.aggregate_name == "median" || run.aggregate_name == "min")) {
        times[run.run_name.function_name + "/" + run.aggregate_name] = run.GetAdjustedRealTime();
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
  for (const char* statistic : {"median", "min"}) {
    auto engine = recorder.times.find(std::string("BM_EngineFrame/") + statistic);
    auto raw = recorder.times.find(std::string("BM_RawRenderCopy/") + statistic);
    if (engine == recorder.times.end() || raw == recorder.times.end() || raw->second <= 0) continue;
    std::printf(
        "1000 image nodes (%s of 15): engine frame %.1f us, raw SDL_RenderCopy loop %.1f us, "
        "overhead %.1f%% (%s renderer)\n",
        statistic, engine->second, raw->second, 100.0 * (engine->second / raw->second - 1),
        Shared().engine->renderer().software() ? "software" : "GPU");
  }
  benchmark::Shutdown();
  return 0;
}
