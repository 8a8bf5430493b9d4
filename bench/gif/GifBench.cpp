// bench_gif: the recorder on a full-size stage. Records the 40-frame 1080 x 1920 test scene
// through GifRecorder and saves it, reporting the time per captured frame on the main thread,
// the time to save, the bytes the recording holds and the peak memory above the starting point.
// (The comparison with ffmpeg is compare_ffmpeg.sh beside this file.)

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/core/MainThreadQueue.h"
#include "platform/gif/GifRecorder.h"
#include "tests/gif/support/SyntheticScene.h"

namespace {

// Resident and peak resident memory of this process, in bytes.
std::size_t StatusField(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stoull(line.substr(std::strlen(field))) * 1024;
  }
  return 0;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

class SceneSource : public pw::GifFrameSource {
 public:
  // The camera's buffer exists before the recording starts.
  explicit SceneSource(const pw::testing::SyntheticScene& scene) : scene_(scene) {
    scene_.Render(0, pixels_);
  }
  pw::Result<pw::GifFrame> CaptureFrame() override {
    // The camera's work, not the recorder's, so it is left out of the timing.
    state->PauseTiming();
    const auto start = std::chrono::steady_clock::now();
    scene_.Render(index_++, pixels_);
    render_seconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state->ResumeTiming();
    return pw::GifFrame{pixels_.data(), scene_.width(), scene_.height(),
                        static_cast<std::size_t>(scene_.width()) * 4, false};
  }
  benchmark::State* state = nullptr;
  double render_seconds = 0;

 private:
  const pw::testing::SyntheticScene& scene_;
  int index_ = 0;
  std::vector<std::uint8_t> pixels_;
};

// How long a step may take before the run is reported as failed instead of waiting forever.
constexpr auto kGiveUpAfter = std::chrono::minutes(2);

void BM_RecordAndSave1080x1920(benchmark::State& state) {
  const pw::testing::SyntheticScene scene(1080, 1920, 40);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pw_bench_gif";
  std::filesystem::create_directories(folder);
  for (auto _ : state) {
    SceneSource source(scene);
    source.state = &state;
    const std::size_t start = StatusField("VmRSS:");
    ResetPeak();
    pw::MainThreadQueue queue;
    pw::GifRecorder recorder(queue.Poster());
    pw::GifSettings settings;
    settings.folder = folder;
    settings.threads = static_cast<int>(state.range(0));
    if (pw::Status s = recorder.Setup(settings); !s) {
      state.SkipWithError(("setup: " + s.error().message).c_str());
      return;
    }
    bool full = false;
    std::string failure;
    pw::Status recording = recorder.Record(
        source, {.on_max_duration = [&] { full = true; },
                 .on_failure = [&](const std::string& reason) { failure = reason; }});
    if (!recording) {
      state.SkipWithError(("record: " + recording.error().message).c_str());
      return;
    }
    const auto record_start = std::chrono::steady_clock::now();
    while (!full && failure.empty() &&
           std::chrono::steady_clock::now() - record_start < kGiveUpAfter) {
      recorder.Update(0.1);
      queue.Drain();
    }
    if (!full) {
      state.SkipWithError(("record: " + (failure.empty() ? "timed out" : failure)).c_str());
      return;
    }
    const double record_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - record_start).count();
    const int frames = recorder.recorded_frames();
    const std::size_t held = recorder.MemoryBytes();
    std::string path;
    const auto save_start = std::chrono::steady_clock::now();
    auto saving =
        recorder.Save({.on_file_saved = [&](int, const std::string& p) { path = p; },
                       .on_failure = [&](int, const std::string& reason) { failure = reason; }});
    if (!saving) {
      state.SkipWithError(("save: " + saving.error().message).c_str());
      return;
    }
    while (path.empty() && failure.empty() &&
           std::chrono::steady_clock::now() - save_start < kGiveUpAfter) {
      queue.Drain();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (path.empty()) {
      state.SkipWithError(("save: " + (failure.empty() ? "timed out" : failure)).c_str());
      return;
    }
    const double save_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - save_start).count();
    const std::size_t peak = StatusField("VmHWM:");
    state.counters["frames"] = frames;
    state.counters["capture_ms_per_frame"] =
        frames > 0 ? (record_seconds - source.render_seconds) * 1000 / frames : 0;
    state.counters["save_s"] = save_seconds;
    state.counters["held_MB"] = held / 1048576.0;
    state.counters["peak_above_start_MB"] = (peak > start ? peak - start : 0) / 1048576.0;
    std::error_code ec;
    state.counters["file_MB"] = std::filesystem::file_size(path, ec) / 1048576.0;
    if (std::getenv("BENCH_GIF_KEEP") == nullptr) std::filesystem::remove(path, ec);
  }
}
BENCHMARK(BM_RecordAndSave1080x1920)->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
