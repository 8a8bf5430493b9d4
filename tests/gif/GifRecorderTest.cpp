/*
 * Drives a GifRecorder through recording, saving, clearing and failing, then checks the callbacks,
 * the folder and the decoded file. Frames come from two in-memory sources: one answers a capture
 * at once, the other only when the test calls Draw. Both keep a copy of each picture they render,
 * and saved GIFs are scored against those copies. The recorder posts its callbacks to a queue the
 * fixture owns, so a test sees them only after it drains that queue. A separate test at the end
 * covers how the number of encoder threads is chosen.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/MainThreadQueue.h"
#include "platform/gif/GifRecorder.h"
#include "tests/gif/support/GifComposite.h"
#include "tests/gif/support/SyntheticScene.h"

namespace pw {
namespace {

namespace fs = std::filesystem;

// A camera stand-in: renders the synthetic scene, one animation step per capture, optionally
// bottom row first, and can switch size or fail on a chosen capture.
class SceneSource : public GifFrameSource {
 public:
  // The motion loops after 40 steps, as many as a full 4 s recording captures at 10 frames per
  // second, so no step comes round twice within one recording.
  SceneSource(int width, int height, bool bottom_up = false)
      : scene_(width, height, 40), bottom_up_(bottom_up) {}

  Result<GifFrame> CaptureFrame() override {
    // Counts each call, failed and empty ones too, so fail_at, empty_at and resize_at are capture
    // numbers starting at 0.
    const int index = captures_++;
    if (index == fail_at) return MakeError("read-back failed");
    if (index == empty_at) return GifFrame{};
    // The new size holds from capture resize_at onward, not for one frame. resized_ must be filled
    // by then, which is why ResizeAt sets both together.
    const testing::SyntheticScene& scene = index >= resize_at ? *resized_ : scene_;
    scene.Render(index, upright_);
    // Kept before any flipping, so tests compare against the same upright picture whichever row
    // order was handed over.
    rendered.push_back(upright_);
    const int w = scene.width(), h = scene.height();
    pixels_ = upright_;
    // Row y takes row h - 1 - y: with 640 rows, row 0 gets row 639. The frame is marked bottom-up
    // below, so a recorder that ignores the mark produces an upside-down picture and a low score.
    if (bottom_up_) {
      for (int y = 0; y < h; ++y)
        std::copy_n(&upright_[static_cast<std::size_t>(h - 1 - y) * w * 4], w * 4,
                    &pixels_[static_cast<std::size_t>(y) * w * 4]);
    }
    // The frame only points into pixels_, which the next capture overwrites, so the recorder has
    // to take what it needs before asking again. The fourth value is the length of a row in bytes:
    // 360 pixels give 1440.
    return GifFrame{pixels_.data(), w, h, static_cast<std::size_t>(w) * 4, bottom_up_};
  }

  void ResizeAt(int index, int width, int height) {
    resize_at = index;
    resized_.emplace(width, height, 40);
  }

  // Captures count from 0, so -1 never matches and the fault stays off.
  int fail_at = -1;
  int empty_at = -1;
  // Far beyond the number of captures a test makes, so resized_ is not touched unless ResizeAt was
  // called.
  int resize_at = 1 << 30;
  std::vector<std::vector<std::uint8_t>> rendered;  // upright, as the camera saw it

 private:
  testing::SyntheticScene scene_;
  std::optional<testing::SyntheticScene> resized_;
  bool bottom_up_;
  int captures_ = 0;
  std::vector<std::uint8_t> upright_, pixels_;
};

// A source that reads back frames as they are drawn: asked first, it answers once Draw runs
// (the frame is drawn), in the buffer it was given.
class ReadBackSource : public GifFrameSource {
 public:
  ReadBackSource(int width, int height) : scene_(width, height, 40) {}

  Result<GifFrame> CaptureFrame() override {
    ADD_FAILURE() << "a source that delivers later is never captured at once";
    return MakeError("not this way");
  }
  // Tells the recorder to use RequestFrame in place of CaptureFrame; the failure raised in
  // CaptureFrame catches a recorder that does not.
  bool DeliversLater() const override { return true; }
  void RequestFrame(std::vector<std::uint8_t> buffer, GifFrameDelivery deliver) override {
    ++requests;
    buffer_ = std::move(buffer);
    // The same delivery is kept twice. deliver_ goes away on a draw or a cancel, while stale_
    // outlives both so that DeliverStale can still call it. The copy must come before the move.
    deliver_ = deliver;
    stale_ = std::move(deliver);
  }
  void CancelRequest() override {
    // Counts each call, whether or not a request is waiting, so a test compares with an earlier
    // reading and not with zero.
    ++cancels;
    deliver_ = nullptr;
  }

  // The asked-for frame is drawn: false when none was asked for.
  bool Draw(bool fail = false) {
    if (!deliver_) return false;
    // Taken out and cleared before it is called, so one request is answered at most once, and a
    // new request made from inside the delivery is not wiped afterwards.
    GifFrameDelivery deliver = std::move(deliver_);
    deliver_ = nullptr;
    if (fail) {
      deliver(MakeError("read-back failed"));
      return true;
    }
    scene_.Render(drawn_++, buffer_);
    // The copy has to be made before the buffer is moved into the delivery. A failed draw returns
    // earlier and adds nothing, so rendered[i] is animation step i.
    rendered.push_back(buffer_);
    deliver(GifOwnedFrame{std::move(buffer_), scene_.width(), scene_.height(), false});
    return true;
  }
  // A delivery that comes after all, late: the recorder must ignore it.
  void DeliverStale() {
    if (!stale_) return;
    // A full-size frame with every byte zero: its shape gives no ground to refuse it, so the
    // recorder must ignore it because the request is over.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(scene_.width()) * scene_.height() * 4);
    stale_(GifOwnedFrame{std::move(rgba), scene_.width(), scene_.height(), false});
  }

  int requests = 0, cancels = 0;
  std::vector<std::vector<std::uint8_t>> rendered;

 private:
  testing::SyntheticScene scene_;
  int drawn_ = 0;
  std::vector<std::uint8_t> buffer_;
  GifFrameDelivery deliver_, stale_;
};

// Gives each test a folder of its own and a queue that plays the part of the main thread's loop.
// The queue belongs to the fixture, so it outlives the recorder a test creates as a local.
class GifRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test processes running side by side out of each other's
    // files.
    dir_ = fs::temp_directory_path() /
           ("pw_gif_recorder_" + std::to_string(::getpid()) + "_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A folder left by an aborted run with the same process id would otherwise add files to the
    // listings that tests compare exactly.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    settings_.folder = dir_;
    main_thread_ = std::this_thread::get_id();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the frame loop at 60 frames per second for up to `seconds` of frame time, or until
  // `done`; a save still running at the end is waited for (in real time, up to a minute).
  template <typename Done>
  void RunFrames(GifRecorder& recorder, Done done, double seconds = 30) {
    // Two limits apply: frame time, counted in steps of 1/60 s, and this deadline in real time,
    // which also ends a save that never finishes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (int i = 0; !done() && std::chrono::steady_clock::now() < deadline; ++i) {
      const bool saving = recorder.state() == GifRecorder::State::kSaving;
      // 30 seconds allow 1800 passes and 2 seconds allow 120. A running save is exempt, because
      // its work takes real time that simulated frames do not measure.
      if (i >= seconds * 60 && !saving) break;
      recorder.Update(1.0 / 60);
      queue_.Drain();
      // Recording is simulated and can run at full speed, but a save needs real time for its
      // worker, so the loop yields while one is running.
      if (saving) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Lists names that start with a dot as well, so an unfinished temporary file shows up in the
  // checks for an empty folder. The order is not defined.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    return names;
  }

  // Records every callback, and whether it came on the main thread.
  struct Log {
    // Consecutive progress calls collapse into one entry, which lets a test compare the whole
    // order of events without knowing how many progress calls came.
    std::vector<std::string> events;
    std::vector<float> save_progress;
    std::string path, failure;
    bool off_main_thread = false;
  };

  // The callbacks refer to log and do not copy it, so it must outlive the last Drain that can run
  // them. The main thread's id is passed in by value.
  GifRecorder::SaveCallbacks SaveLog(Log& log, std::thread::id main) {
    auto check = [&log, main] {
      if (std::this_thread::get_id() != main) log.off_main_thread = true;
    };
    GifRecorder::SaveCallbacks callbacks;
    callbacks.on_pre_processing_done = [&log, check] {
      check();
      log.events.push_back("pre-processing done");
    };
    callbacks.on_save_progress = [&log, check](int job, float p) {
      check();
      if (log.events.empty() || log.events.back() != "save progress")
        log.events.push_back("save progress");
      // Each value is kept, unlike the collapsed event, so a test can check that progress never
      // falls and ends at 1.
      log.save_progress.push_back(p);
    };
    callbacks.on_file_saved = [&log, check](int job, const std::string& path) {
      check();
      log.events.push_back("file saved");
      log.path = path;
    };
    callbacks.on_failure = [&log, check](int job, const std::string& reason) {
      check();
      log.events.push_back("failure");
      log.failure = reason;
    };
    return callbacks;
  }

  fs::path dir_;
  GifSettings settings_;
  // Callbacks posted through Poster() wait here until Drain runs them on the calling thread.
  // Leaving out Drain is how tests hold callbacks back.
  MainThreadQueue queue_;
  std::thread::id main_thread_;
};

// The scene screen's flow: record 4 s at 10 frames per second, save from the maximum-duration
// callback, clear from the file-saved callback.
TEST_F(GifRecorderTest, RecordsAndSavesWithCallbacksInOrderOnTheMainThread) {
  for (bool bottom_up : {false, true}) {
    SCOPED_TRACE(bottom_up ? "rows bottom first" : "rows top first");
    GifRecorder recorder(queue_.Poster());
    // The height follows from the 360 x 640 source: 640 * 180 / 360 = 320.
    settings_.width = 180;  // auto aspect: 180 x 320
    ASSERT_TRUE(recorder.Setup(settings_).ok());
    SceneSource source(360, 640, bottom_up);
    Log log;
    int job_id = 0;
    std::vector<float> record_progress;
    GifRecorder::RecordCallbacks record;
    record.on_progress = [&](float f) {
      if (std::this_thread::get_id() != main_thread_) log.off_main_thread = true;
      record_progress.push_back(f);
      if (log.events.empty() || log.events.back() != "recording progress")
        log.events.push_back("recording progress");
    };
    record.on_max_duration = [&] {
      log.events.push_back("max duration");
      // Saving from inside this callback requires the recorder to be ready for a save before it
      // reports the maximum duration. A failed assertion leaves only the lambda, but job_id then
      // stays 0 and is caught below.
      Result<int> job = recorder.Save(SaveLog(log, main_thread_));
      ASSERT_TRUE(job.ok());
      job_id = *job;
    };
    ASSERT_TRUE(recorder.Record(source, record).ok());
    // Stops on failure too, so a broken save shows its reason at once and does not run into the
    // deadline.
    RunFrames(recorder, [&] { return !log.path.empty() || !log.failure.empty(); });
    ASSERT_EQ(log.failure, "");
    EXPECT_FALSE(log.off_main_thread);
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"recording progress", "max duration", "pre-processing done",
                                        "save progress", "file saved"}));
    ASSERT_FALSE(log.save_progress.empty());
    EXPECT_EQ(log.save_progress.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(log.save_progress.begin(), log.save_progress.end()));
    EXPECT_EQ(record_progress.back(), 1.0f);
    EXPECT_GT(job_id, 0);
    EXPECT_EQ(recorder.state(), GifRecorder::State::kIdle);
    recorder.Clear();

    // Exactly 40 captures, and the file name follows the local-time pattern.
    ASSERT_EQ(source.rendered.size(), 40u);
    const std::string name = fs::path(log.path).filename();
    EXPECT_EQ(name.size(), 18u) << name;
    // The folder holds this one file, so no temporary was left behind. It also means the file must
    // be removed before the second round.
    EXPECT_EQ(Files(), std::vector<std::string>{name});

    const testing::DecodedGif gif = testing::DecodeGif(log.path);
    ASSERT_TRUE(gif.error.empty()) << gif.error;
    EXPECT_EQ(gif.width, 180);
    EXPECT_EQ(gif.height, 320);
    ASSERT_EQ(gif.frames.size(), 40u);
    // Delays are in hundredths of a second: 10 per frame is 10 frames per second, and 40 frames
    // make 4 s.
    EXPECT_EQ(gif.delays, std::vector<int>(40, 10));
    EXPECT_TRUE(gif.loops);
    double sum = 0;
    std::vector<std::uint8_t> scaled;
    for (int i = 0; i < 40; ++i) {
      // The reference goes through the recorder's own scaler, so the score measures loss from
      // colour reduction and encoding, not a difference between two scalers.
      GifFrameStore::Scale(GifFrame{source.rendered[i].data(), 360, 640, 360 * 4, false}, 180, 320,
                           scaled);
      sum += testing::Psnr(gif.frames[i], scaled);
    }
    // The average is tested, so a single frame that is hard to reduce to a palette does not decide
    // the result.
    EXPECT_GT(sum / 40, 38.0);
    fs::remove(log.path);
  }
}

// Clear at any point of a save: nothing more is delivered, no file or temporary stays, the
// worker ends (ASan reports any leak or use after free).
TEST_F(GifRecorderTest, ClearDuringSavingStopsCleanly) {
  // The first point clears straight after Save returns, the next two clear from inside a callback,
  // and the last clears with the file complete but its callbacks still queued.
  enum class At { kRightAfterSave, kPreProcessingDone, kFirstProgress, kWrittenNotYetReported };
  for (At at : {At::kRightAfterSave, At::kPreProcessingDone, At::kFirstProgress,
                At::kWrittenNotYetReported}) {
    SCOPED_TRACE(static_cast<int>(at));
    auto recorder = std::make_unique<GifRecorder>(queue_.Poster());
    settings_.threads = 2;
    ASSERT_TRUE(recorder->Setup(settings_).ok());
    SceneSource source(540, 960);
    ASSERT_TRUE(recorder->Record(source, {}).ok());
    // 1.2 s of frame time, well short of the 4 s maximum, so the save starts from a recording that
    // is still running.
    for (int i = 0; i < 12; ++i) recorder->Update(0.1);
    Log log;
    bool cleared = false;
    auto callbacks = SaveLog(log, main_thread_);
    // The logging callback is copied out and runs first, so its event is already in the log when
    // Clear is called and does not count as a late one.
    auto pre = callbacks.on_pre_processing_done;
    callbacks.on_pre_processing_done = [&, pre] {
      pre();
      if (at == At::kPreProcessingDone) {
        recorder->Clear();
        cleared = true;
      }
    };
    auto progress = callbacks.on_save_progress;
    callbacks.on_save_progress = [&, progress](int job, float p) {
      progress(job, p);
      // Later progress must not clear again; only the first call is the point under test.
      if (at == At::kFirstProgress && !cleared) {
        recorder->Clear();
        cleared = true;
      }
    };
    ASSERT_TRUE(recorder->Save(callbacks).ok());
    if (at == At::kRightAfterSave) {
      recorder->Clear();
      cleared = true;
    }
    if (at == At::kWrittenNotYetReported) {
      // No pumping: the file lands while its callbacks wait in the queue.
      auto landed = [&] {
        for (const std::string& name : Files())
          if (name[0] != '.') return true;
        return false;
      };
      for (int i = 0; i < 20000 && !landed(); ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      ASSERT_TRUE(landed());
      recorder->Clear();
      cleared = true;
    }
    // Pumps until a callback has cleared the save. If the file is reported first, the loop ends
    // and the assertion below says the clear point was missed.
    for (int i = 0; i < 20000 && !cleared && log.path.empty(); ++i) {
      queue_.Drain();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(cleared) << "the save finished before the clear point was reached";
    // Taken after the clear; the 50 drains over at least 100 ms that follow give a worker still
    // winding down time to post something.
    const std::size_t events = log.events.size();
    for (int i = 0; i < 50; ++i) {
      queue_.Drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(log.events.size(), events) << "callbacks after clear";
    EXPECT_EQ(log.path, "");
    EXPECT_EQ(recorder->state(), GifRecorder::State::kIdle);
    // For the last clear point the file was already in place, so Clear has to delete a finished
    // file whose save was not yet reported.
    EXPECT_EQ(Files(), std::vector<std::string>{});
    recorder.reset();
  }
}

TEST_F(GifRecorderTest, ClearDuringRecordingDropsEverything) {
  GifRecorder recorder(queue_.Poster());
  ASSERT_TRUE(recorder.Setup(settings_).ok());
  SceneSource source(540, 960);
  int progress = 0;
  GifRecorder::RecordCallbacks record;
  record.on_progress = [&](float) { ++progress; };
  ASSERT_TRUE(recorder.Record(source, record).ok());
  // Nothing is drained here, so progress calls can be waiting in the queue when Clear runs; the
  // Drain after it shows that they are dropped.
  for (int i = 0; i < 5; ++i) recorder.Update(0.1);  // frames may still wait to be compared
  EXPECT_EQ(recorder.recorded_frames(), 5);
  recorder.Clear();
  queue_.Drain();
  EXPECT_EQ(progress, 0) << "progress delivered after clear";
  EXPECT_EQ(recorder.state(), GifRecorder::State::kIdle);
  EXPECT_EQ(recorder.MemoryBytes(), 0u);
  EXPECT_FALSE(recorder.Save({}).ok());

  // The recorder is as good as new afterwards.
  std::string path;
  GifRecorder::SaveCallbacks save;
  save.on_file_saved = [&](int, const std::string& p) { path = p; };
  // The source carries on from its sixth capture. Three frames in the file therefore prove that
  // the five recorded before the clear are gone.
  ASSERT_TRUE(recorder.Record(source, {}).ok());
  for (int i = 0; i < 3; ++i) recorder.Update(0.1);
  ASSERT_TRUE(recorder.Save(save).ok());
  RunFrames(recorder, [&] { return !path.empty(); });
  const testing::DecodedGif gif = testing::DecodeGif(path);
  ASSERT_TRUE(gif.error.empty()) << gif.error;
  EXPECT_EQ(gif.frames.size(), 3u);
}

// Frames asked of a source that answers once the frame is drawn: one request at a time, counted
// when they arrive, recorded whole; a late answer after a clear or a save is ignored, a failed
// read-back ends the recording.
TEST_F(GifRecorderTest, RecordsFramesHandedOverOnceDrawn) {
  GifRecorder recorder(queue_.Poster());
  ASSERT_TRUE(recorder.Setup(settings_).ok());
  ReadBackSource source(96, 160);
  bool full = false;
  ASSERT_TRUE(
      recorder
          .Record(source,
                  {.on_progress = {}, .on_max_duration = [&] { full = true; }, .on_failure = {}})
          .ok());
  recorder.Update(1.0 / 60);
  recorder.Update(1.0 / 60);
  EXPECT_EQ(source.requests, 1) << "no second request while one is waiting";
  EXPECT_EQ(recorder.recorded_frames(), 0) << "counted when it arrives";
  ASSERT_TRUE(source.Draw());
  EXPECT_EQ(recorder.recorded_frames(), 1);
  // 600 passes are 10 s of frame time, ample for a 4 s recording. Draw comes after Update so a
  // request is answered in the same pass, and it does nothing when no frame was asked for.
  for (int i = 0; i < 600 && !full; ++i) {
    recorder.Update(1.0 / 60);
    source.Draw();
    queue_.Drain();
  }
  ASSERT_TRUE(full);
  EXPECT_EQ(recorder.recorded_frames(), 40);
  // One request per recorded frame: none is made once the recording is full.
  EXPECT_EQ(source.requests, 40);
  std::string path;
  GifRecorder::SaveCallbacks save;
  save.on_file_saved = [&](int, const std::string& p) { path = p; };
  ASSERT_TRUE(recorder.Save(save).ok());
  // Calls the last request's delivery a second time, now during the save. The decoded file must
  // still have 40 frames.
  source.DeliverStale();
  RunFrames(recorder, [&] { return !path.empty(); });
  const testing::DecodedGif gif = testing::DecodeGif(path);
  ASSERT_TRUE(gif.error.empty()) << gif.error;
  ASSERT_EQ(gif.frames.size(), 40u);
  // Compared without scaling, so the file must keep the source's 96 x 160. Draw order and frame
  // order match, as both begin at step 0.
  for (int f : {0, 17, 39}) EXPECT_GT(testing::Psnr(gif.frames[f], source.rendered[f]), 30) << f;
  recorder.Clear();

  // Cleared while a frame is asked for: the request is withdrawn, a late answer changes nothing.
  ASSERT_TRUE(recorder.Record(source, {}).ok());
  recorder.Update(1.0 / 60);
  const int cancels = source.cancels;
  recorder.Clear();
  EXPECT_EQ(source.cancels, cancels + 1);
  // The cancel dropped the waiting delivery, so there is nothing to draw. The stale copy survives
  // the cancel and is tried next.
  EXPECT_FALSE(source.Draw());
  source.DeliverStale();
  EXPECT_EQ(recorder.recorded_frames(), 0);
  EXPECT_EQ(recorder.state(), GifRecorder::State::kIdle);

  // A failed read-back is the camera failing.
  std::string failure;
  ASSERT_TRUE(recorder
                  .Record(source, {.on_progress = {},
                                   .on_max_duration = {},
                                   .on_failure = [&](const std::string& why) { failure = why; }})
                  .ok());
  // One update is enough, since the first frame is asked for as soon as recording starts.
  recorder.Update(1.0 / 60);
  ASSERT_TRUE(source.Draw(/*fail=*/true));
  queue_.Drain();
  EXPECT_NE(failure.find("read-back failed"), std::string::npos) << failure;
  EXPECT_EQ(recorder.state(), GifRecorder::State::kIdle);
  EXPECT_FALSE(recorder.Save({}).ok());
}

TEST_F(GifRecorderTest, FailedWriteReportsAndLeavesNothing) {
  struct Case {
    const char* name;
    bool folder_under_a_file;
    std::size_t space;
  };
  // The largest size_t stands for no limit, 0 fails on the first write, and 20000 lets the file
  // begin before space runs out.
  for (const Case& c :
       {Case{"folder cannot exist", true, std::size_t(-1)}, Case{"disk full at once", false, 0},
        Case{"disk full midway", false, 20000}}) {
    SCOPED_TRACE(c.name);
    GifSettings settings = settings_;
    if (c.folder_under_a_file) {
      // The stream is a temporary, closed at the end of the statement, so the plain file exists
      // before a folder beneath it is asked for.
      std::ofstream(dir_ / "plain-file") << "x";
      settings.folder = dir_ / "plain-file" / "Movies";
    }
    GifRecorder recorder(queue_.Poster());
    recorder.SetSpaceLimitForTesting(c.space);
    // Setup accepts even the folder that cannot be created; the error is expected only from the
    // save.
    ASSERT_TRUE(recorder.Setup(settings).ok());
    SceneSource source(200, 300);
    ASSERT_TRUE(recorder.Record(source, {}).ok());
    for (int i = 0; i < 5; ++i) recorder.Update(0.1);
    Log log;
    ASSERT_TRUE(recorder.Save(SaveLog(log, main_thread_), "movie.gif").ok());
    RunFrames(recorder, [&] {
      return !log.events.empty() &&
             (log.events.back() == "failure" || log.events.back() == "file saved");
    });
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.back(), "failure");
    EXPECT_FALSE(log.failure.empty());
    EXPECT_EQ(log.path, "");
    // A progress of 1 would claim a finished file, so a failed save has to stop short of it.
    EXPECT_TRUE(log.save_progress.empty() || log.save_progress.back() < 1.0f);
    EXPECT_EQ(recorder.state(), GifRecorder::State::kIdle);
    std::vector<std::string> files = Files();
    // The test's own blocking file is taken out of the list, leaving only what the save may have
    // left behind.
    std::erase(files, "plain-file");
    EXPECT_EQ(files, std::vector<std::string>{});
    fs::remove(dir_ / "plain-file");
  }
}

TEST_F(GifRecorderTest, ChangedFrameSizeIsScaledAndAFailingCameraIsReported) {
  GifRecorder recorder(queue_.Poster());
  settings_.auto_aspect = false;
  ASSERT_TRUE(recorder.Setup(settings_).ok());
  SceneSource source(120, 200);
  // Captures 0 to 2 are 120 x 200 and 3 to 5 are 240 x 400. The first frame fixes the size of the
  // file, so the later ones are halved.
  source.ResizeAt(3, 240, 400);
  ASSERT_TRUE(recorder.Record(source, {}).ok());
  for (int i = 0; i < 6; ++i) recorder.Update(0.1);
  Log log;
  ASSERT_TRUE(recorder.Save(SaveLog(log, main_thread_)).ok());
  RunFrames(recorder, [&] { return !log.path.empty() || !log.failure.empty(); });
  ASSERT_EQ(log.failure, "");
  const testing::DecodedGif gif = testing::DecodeGif(log.path);
  ASSERT_TRUE(gif.error.empty()) << gif.error;
  EXPECT_EQ(gif.width, 120);
  EXPECT_EQ(gif.height, 200);
  ASSERT_EQ(gif.frames.size(), 6u);
  std::vector<std::uint8_t> scaled;
  // Frame 4 is one of the large ones, so the reference needs the same halving before the two can
  // be compared.
  GifFrameStore::Scale(GifFrame{source.rendered[4].data(), 240, 400, 240 * 4, false}, 120, 200,
                       scaled);
  EXPECT_GT(testing::Psnr(gif.frames[4], scaled), 30.0);

  // A camera that fails, gives no pixels, or a size that cannot be held ends the recording
  // with a reason, and nothing is left to save.
  struct Case {
    const char* name;
    int fail_at, empty_at, width;
    const char* reason;
  };
  // The first case fails on the third capture and the second on the second. In the third, a square
  // source with a width of 60000 gives a height of 60000 too, or 3.6 billion pixels a frame. Setup
  // still passes, as the height is known only once a frame arrives.
  for (const Case& c : {Case{"read-back error", 2, -1, 0, "read-back failed"},
                        Case{"no pixels", -1, 1, 0, "empty frame"},
                        Case{"absurd size", -1, -1, 60000, "too large"}}) {
    SCOPED_TRACE(c.name);
    GifSettings settings = settings_;
    settings.auto_aspect = true;
    settings.width = c.width;
    ASSERT_TRUE(recorder.Setup(settings).ok());
    SceneSource broken(64, 64);
    broken.fail_at = c.fail_at;
    broken.empty_at = c.empty_at;
    std::string failure;
    bool max_duration = false;
    GifRecorder::RecordCallbacks record;
    record.on_failure = [&](const std::string& reason) { failure = reason; };
    record.on_max_duration = [&] { max_duration = true; };
    ASSERT_TRUE(recorder.Record(broken, record).ok());
    // Two seconds allow about 20 captures, well past the ones that fail.
    RunFrames(
        recorder, [&] { return !failure.empty(); }, 2);
    EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;
    EXPECT_FALSE(max_duration);
    EXPECT_EQ(recorder.state(), GifRecorder::State::kIdle);
    EXPECT_FALSE(recorder.Save({}).ok());
  }
}

TEST_F(GifRecorderTest, RefusesWhatWouldBreakARunningJob) {
  GifRecorder recorder(queue_.Poster());
  ASSERT_TRUE(recorder.Setup(settings_).ok());
  EXPECT_FALSE(recorder.Save({}).ok()) << "nothing recorded yet";
  GifSettings bad = settings_;
  bad.frames_per_second = 0;
  // The refused settings must not disturb the good ones, as Record still has to succeed
  // afterwards.
  EXPECT_FALSE(recorder.Setup(bad).ok());
  SceneSource source(300, 500);
  ASSERT_TRUE(recorder.Record(source, {}).ok());
  EXPECT_FALSE(recorder.Setup(settings_).ok()) << "settings change while recording";
  for (int i = 0; i < 3; ++i) recorder.Update(0.1);
  // Saving before the maximum duration is allowed and ends the recording; a second Save or a new
  // Record is then refused until Clear.
  ASSERT_TRUE(recorder.Save({}).ok());
  EXPECT_FALSE(recorder.Record(source, {}).ok()) << "recording while saving";
  EXPECT_FALSE(recorder.Save({}).ok());
  recorder.Clear();
  EXPECT_TRUE(recorder.Record(source, {}).ok());
}

}  // namespace
}  // namespace pw

namespace pw {
namespace {

// The figures that set the browser's GIF save beside the desktop's pin both to one count of
// encoder threads; a count asked for in the settings still wins, and nonsense is ignored.
TEST(EncoderThreadsTest, TheFiguresCountHoldsUnlessTheSettingsAskForOne) {
  // The variable may be set in the environment the tests run in, so it is removed before the
  // machine's own count is read.
  unsetenv("PENNYWHIM_GIF_THREADS");
  const int own = EncoderThreads(0);
  EXPECT_GE(own, 1);
  EXPECT_LE(own, 4);
  struct Case {
    const char* forced;
    int wanted, expected;
  };
  // 7 shows that the variable may exceed the usual limit of 4, and 2 shows that the settings win
  // over it. Zero, 65 and text that is not a number fall back to the machine's own count.
  for (const Case& c : {Case{"3", 0, 3}, Case{"7", 0, 7}, Case{"3", 2, 2}, Case{"0", 0, own},
                        Case{"65", 0, own}, Case{"many", 0, own}, Case{"", 0, own}}) {
    SCOPED_TRACE(c.forced);
    ASSERT_EQ(setenv("PENNYWHIM_GIF_THREADS", c.forced, 1), 0);
    EXPECT_EQ(EncoderThreads(c.wanted), c.expected);
  }
  // The environment belongs to the whole process, so a value left here would change the thread
  // count in tests that run later.
  unsetenv("PENNYWHIM_GIF_THREADS");
}

}  // namespace
}  // namespace pw
