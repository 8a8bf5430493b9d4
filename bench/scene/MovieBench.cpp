// A 4-second GIF of the busiest stage, as the full-screen view makes it: the scene screen at
// 1080 x 1920 holding 20 avatars and 100 things of each other kind, recorded at 10 frames per
// second from the screen's own capture (the view's controls left out) and saved on the recorder's
// threads. Prints the main-thread cost of a recorded frame (the recorder's step plus the
// read-back of the drawn frame) against a frame that records nothing, and the same for a capture
// that renders the stage once more (a few frames, for comparison); then the save time after the
// recording, the GIF's size and its PSNR against the captured frames.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppShell.h"
#include "bench/scene/BusyStage.h"
#include "bench/scene/SceneScreenRun.h"
#include "composition/WorkScreens.h"
#include "platform/engine/Engine.h"
#include "platform/gif/GifRecorder.h"
#include "platform/harness/Harness.h"
#include "platform/render/FrameGrab.h"
#include "scene/SceneComponents.h"
#include "scene/SceneController.h"
#include "scene/StageCapture.h"
#include "tests/gif/support/GifComposite.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1080, kHeight = 1920;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "bench_scene_movie: %s\n", why.c_str());
  std::exit(1);
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The screen's capture, keeping an upright copy of each frame for the PSNR (its time is taken
// out of the figures). `read_back` picks the frames the engine draws; else each capture renders
// the stage again.
class KeepingSource : public pw::GifFrameSource {
 public:
  KeepingSource(pennywhim::StageCapture& capture, bool read_back)
      : capture_(capture), read_back_(read_back) {}
  pw::Result<pw::GifFrame> CaptureFrame() override {
    auto frame = capture_.CaptureFrame();
    if (frame) Keep(frame->rgba, frame->width, frame->height, frame->stride, frame->bottom_up);
    return frame;
  }
  bool DeliversLater() const override { return read_back_; }
  void RequestFrame(std::vector<std::uint8_t> buffer, pw::GifFrameDelivery deliver) override {
    capture_.RequestFrame(std::move(buffer), [this, deliver](pw::Result<pw::GifOwnedFrame> frame) {
      if (frame) {
        Keep(frame->rgba.data(), frame->width, frame->height,
             static_cast<std::size_t>(frame->width) * 4, frame->bottom_up);
      }
      deliver(std::move(frame));
    });
  }
  void CancelRequest() override { capture_.CancelRequest(); }

  std::vector<std::vector<std::uint8_t>> kept;
  double copy_ms = 0;

 private:
  void Keep(const std::uint8_t* rgba, int width, int height, std::size_t stride, bool bottom_up) {
    const auto t0 = Clock::now();
    std::vector<std::uint8_t> upright(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
      const int from = bottom_up ? height - 1 - y : y;
      std::copy_n(rgba + stride * from, width * 4,
                  upright.data() + static_cast<std::size_t>(y) * width * 4);
    }
    kept.push_back(std::move(upright));
    copy_ms += Ms(Clock::now() - t0);
  }

  pennywhim::StageCapture& capture_;
  bool read_back_;
};

// The engine's frame grab, timed: the read-back and the hand-over to the recorder.
class TimedGrab : public pw::FrameGrab {
 public:
  TimedGrab(pennywhim::StageCapture& capture, KeepingSource& source)
      : capture_(capture), source_(source) {}
  bool Armed() const override { return capture_.Armed(); }
  const std::vector<pw::NodeRef>& DrawnAfter() const override { return capture_.DrawnAfter(); }
  void Grab(pw::Renderer& renderer) override {
    const double copy_before = source_.copy_ms;
    const auto t0 = Clock::now();
    capture_.Grab(renderer);
    last_ms = Ms(Clock::now() - t0) - (source_.copy_ms - copy_before);
  }
  double last_ms = -1;

 private:
  pennywhim::StageCapture& capture_;
  KeepingSource& source_;
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  using namespace pennywhim;
  auto run = bench::StartSceneScreen("bench_scene_movie", kWidth, kHeight);
  pw::Harness& h = *run->harness;
  auto* sc = run->sc;
  const RebuildReport report = sc->LoadScene(bench::FullRecord(*sc->Stage()));
  if (report.total_built() != 520) Fail("built " + std::to_string(report.total_built()));
  h.RunFrames(10);

  pw::Engine& e = h.engine();
  StageCapture capture(e.display(), e.world(), kWidth, kHeight, {});
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("pw_movie_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  pw::GifRecorder recorder(e.main_thread().Poster());
  pw::GifSettings settings;
  settings.width = kWidth;
  settings.height = kHeight;
  settings.folder = folder;
  if (auto st = recorder.Setup(settings); !st) Fail(st.error().message);
  const double dt = 1.0 / 60;
  h.engine().SetFixedStep(dt);

  // A frame at 60 per second: the recorder's step, then the rest of the frame (input, updates,
  // drawing, and the read-back when one is asked for) as the engine runs it.
  struct Figures {
    std::vector<double> with_capture, without_capture, frame_with, frame_without;
  };
  auto record = [&](KeepingSource& source, TimedGrab* grab, int frames_wanted) {
    Figures out;
    bool full = false;
    if (auto st =
            recorder.Record(source, {.on_progress = {},
                                     .on_max_duration = [&] { full = true; },
                                     .on_failure = [](const std::string& why) { Fail(why); }});
        !st) {
      Fail(st.error().message);
    }
    while (!full && recorder.recorded_frames() < frames_wanted) {
      const int before = recorder.recorded_frames();
      const double copy_before = source.copy_ms;
      const auto t0 = Clock::now();
      recorder.Update(dt);
      double step = Ms(Clock::now() - t0) - (source.copy_ms - copy_before);
      if (grab) grab->last_ms = -1;
      const auto f0 = Clock::now();
      h.RunFrames(1);
      double frame = Ms(Clock::now() - f0);
      if (grab && grab->last_ms >= 0) {
        step += grab->last_ms;
        frame -= grab->last_ms;
      }
      const bool captured = recorder.recorded_frames() > before;
      (captured ? out.with_capture : out.without_capture).push_back(step);
      (captured ? out.frame_with : out.frame_without).push_back(frame);
    }
    return out;
  };

  // For comparison: a few frames captured by rendering the stage again.
  Figures again;
  {
    KeepingSource source(capture, false);
    again = record(source, nullptr, 5);
    recorder.Clear();
  }
  KeepingSource source(capture, true);
  TimedGrab grab(capture, source);
  e.SetFrameGrab(&grab);
  const Figures read_back = record(source, &grab, 1 << 30);
  e.SetFrameGrab(nullptr);
  std::string path;
  bool saved = false;
  const auto save_start = Clock::now();
  double save_ms = 0;
  auto job = recorder.Save({.on_pre_processing_done = {},
                            .on_save_progress = {},
                            .on_file_saved =
                                [&](int, const std::string& p) {
                                  save_ms = Ms(Clock::now() - save_start);
                                  path = p;
                                  saved = true;
                                },
                            .on_failure = [](int, const std::string& why) { Fail(why); }});
  if (!job) Fail(job.error().message);
  while (!saved) {
    e.main_thread().Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const auto bytes = std::filesystem::file_size(path);
  recorder.Clear();

  const pw::testing::DecodedGif gif = pw::testing::DecodeGif(path);
  if (!gif.error.empty()) Fail(gif.error);
  double worst = 1e9, sum = 0;
  const std::size_t n = std::min(gif.frames.size(), source.kept.size());
  for (std::size_t i = 0; i < n; ++i) {
    const double p = pw::testing::Psnr(gif.frames[i], source.kept[i]);
    worst = std::min(worst, p);
    sum += p;
  }
  std::filesystem::remove_all(folder);

  std::printf("busiest stage, %d x %d, %zu frames recorded (%d x %d GIF, %zu frames, %s)\n", kWidth,
              kHeight, source.kept.size(), gif.width, gif.height, gif.frames.size(),
              gif.loops ? "loops" : "plays once");
  auto max = [](const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
  };
  std::printf(
      "  frame with a capture (step + read-back)  median %7.2f ms  max %7.2f ms  (target < 2)\n",
      Median(read_back.with_capture), max(read_back.with_capture));
  std::printf("  recorder step, frame without capture     median %7.3f ms\n",
              Median(read_back.without_capture));
  std::printf(
      "  the engine's own frame, without the read-back: with a capture %7.2f ms, "
      "without %7.2f ms (medians)\n",
      Median(read_back.frame_with), Median(read_back.frame_without));
  std::printf(
      "  for comparison, a capture that renders the stage again (%zu frames): "
      "median %7.2f ms  max %7.2f ms\n",
      again.with_capture.size(), Median(again.with_capture), max(again.with_capture));
  std::printf("  save after recording (%d threads)     %7.1f ms  (target < 1500)\n",
              pw::EncoderThreads(settings.threads), save_ms);
  std::printf("  GIF size                              %7.1f KiB\n", bytes / 1024.0);
  std::printf("  PSNR vs captured frames               mean %.2f dB, worst %.2f dB\n",
              n ? sum / n : 0.0, worst);
  return 0;
}
