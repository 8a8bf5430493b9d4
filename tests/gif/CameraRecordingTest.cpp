// The recorder on a real display tree: frames come from the engine's camera capture and every
// callback comes back through the engine's main-thread queue while the frame loop runs.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/gif/CameraFrameSource.h"
#include "platform/gif/GifRecorder.h"
#include "platform/harness/DemoScreen.h"
#include "platform/harness/Harness.h"
#include "tests/gif/support/GifComposite.h"

namespace pw {
namespace {

namespace fs = std::filesystem;

// One recording goes through all stages: Update takes frames until the maximum duration, that
// callback starts the save, and the save reports a path or a reason that ends the loop.
TEST(CameraRecording, RecordsTheDemoScreenThroughTheEngineLoop) {
  auto started = Harness::Start(
      {.screen = "Demo", .resource_root = PW_CORE_FIXTURES, .setup = RegisterDemoScreen});
  ASSERT_TRUE(started.ok()) << started.error().message;
  Harness& h = **started;
  h.RunFrames(2);

  // The process id keeps test processes running at the same time out of each other's folder.
  // Clearing it first removes what an earlier run with the same id may have left.
  const fs::path dir = fs::temp_directory_path() / ("pw_camera_gif_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  GifSettings settings;
  settings.width = 270;
  settings.height = 480;
  settings.auto_aspect = false;
  settings.duration = 1.0f;
  settings.folder = dir;

  CameraFrameSource camera(h.engine().display(), h.engine().world(), nullptr, 270, 480);
  GifRecorder recorder(h.engine().main_thread().Poster());
  recorder.Setup(settings);
  std::string saved, failure;
  const auto main_thread = std::this_thread::get_id();
  // Gathered with |= so that one call on the wrong thread is not overwritten by a later correct
  // one.
  bool off_main = false;
  ASSERT_TRUE(
      recorder
          .Record(camera,
                  {.on_max_duration =
                       [&] {
                         // The callbacks write to locals by reference, which therefore have to
                         // stay alive until the save has reported back.
                         auto job = recorder.Save(
                             {.on_file_saved =
                                  [&](int, const std::string& path) {
                                    off_main |= std::this_thread::get_id() != main_thread;
                                    saved = path;
                                  },
                              .on_failure = [&](int, const std::string& why) { failure = why; }});
                         EXPECT_TRUE(job.ok());
                       }})
          .ok());

  // A callback that never arrives ends in a failed assertion after a minute instead of an endless
  // loop.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (saved.empty() && failure.empty() && std::chrono::steady_clock::now() < deadline) {
    h.RunFrames(1);
    // The recorder is told a fixed 1/60 s per round, so the one second recording takes about 60
    // rounds however fast the machine is. RunFrames is what lets queued callbacks run.
    recorder.Update(1.0 / 60);
  }
  ASSERT_TRUE(failure.empty()) << failure;
  ASSERT_FALSE(saved.empty());
  EXPECT_FALSE(off_main);

  const auto gif = testing::DecodeGif(saved);
  ASSERT_TRUE(gif.error.empty()) << gif.error;
  EXPECT_EQ(gif.width, 270);
  EXPECT_EQ(gif.height, 480);
  // Ten frames for the one second set above.
  EXPECT_EQ(gif.frames.size(), 10u);
  // The still demo screen comes out as itself: the first frame matches a fresh capture.
  auto reference = h.engine().display().Capture(h.engine().world(), nullptr, 270, 480,
                                                PixelFormat::Rgba8, RowOrder::TopFirst);
  ASSERT_TRUE(reference.ok());
  // A GIF frame draws on a palette of at most 256 colours, so the pixels are compared by
  // signal-to-noise ratio rather than for equality.
  EXPECT_GT(testing::Psnr(gif.frames.front(), reference->data()), 38.0);
  recorder.Clear();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace pw
