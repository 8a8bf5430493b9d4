#pragma once
// Records the stage as a looping GIF: frames are taken from a camera on the main thread at the
// recording rate (one copy each, or none from a source that reads back the drawn frame itself;
// the comparison with the previous frame runs on a thread of its own), Save encodes them on a
// worker, and every callback reaches the main thread through the queue the recorder was given, in
// the order the events happened.
//
// Typical use (the scene screen):
//   recorder.Setup(settings);
//   recorder.Record(camera_source, {.on_max_duration = [&] { recorder.Save({...}); }});
//   each frame: recorder.Update(unscaled_dt);  queue.Drain();
//   on_file_saved(job, path): read the file, then recorder.Clear().
//
// Clear may be called at any moment, from a callback too: it stops recording or encoding, waits
// for the worker to stop, drops callbacks not yet delivered and frees the frames.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/base/Result.h"
#include "platform/gif/GifFrameFeeder.h"
#include "platform/gif/GifFrameSource.h"
#include "platform/gif/GifFrameStore.h"
#include "platform/gif/GifSettings.h"

namespace pw {

class GifRecorder {
 public:
  using Task = std::function<void()>;
  using PostToMain = std::function<void(Task)>;

  struct RecordCallbacks {
    std::function<void(float fraction)> on_progress;  // share of the duration recorded, 0..1
    std::function<void()> on_max_duration;            // the duration is covered
    std::function<void(const std::string& reason)> on_failure;  // the camera failed
  };

  struct SaveCallbacks {
    std::function<void()> on_pre_processing_done;  // palette chosen, frames being written
    std::function<void(int job, float progress)> on_save_progress;  // rises to exactly 1
    std::function<void(int job, const std::string& path)> on_file_saved;
    std::function<void(int job, const std::string& reason)> on_failure;
  };

  enum class State { kIdle, kRecording, kFull, kSaving };

  // `post` must be safe to call from any thread and run tasks on the main thread in order.
  explicit GifRecorder(PostToMain post);
  ~GifRecorder();
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;

  // Refused while recording or saving.
  Status Setup(const GifSettings& settings);
  const GifSettings& settings() const { return settings_; }

  // Starts a new recording from `source`, which must outlive it (until Save or Clear).
  Status Record(GifFrameSource& source, RecordCallbacks callbacks);

  // Main thread, once per displayed frame, with the real (unscaled) time since the last call.
  void Update(double seconds);

  // Ends the recording and encodes it on a worker. The file goes to the settings' folder under
  // `file_name`, or a name from the local time ("yyyyMMddHHmmss.gif") when empty. Returns the
  // job id that the callbacks carry.
  Result<int> Save(SaveCallbacks callbacks, std::string file_name = {});

  void Clear();

  State state() const { return state_; }
  int recorded_frames() const { return captured_; }
  // Bytes held by the recording (frames, working frames, histogram).
  std::size_t MemoryBytes() const;

  // Test hook: the file write fails as on a full disk after this many bytes.
  void SetSpaceLimitForTesting(std::size_t bytes) { space_limit_ = bytes; }

 private:
  struct Job;

  int TargetFrames() const;
  void CaptureFrame();
  // The first frame fixes the GIF's size; false (and the recording failed) when it cannot.
  bool StartFeeder(int frame_width, int frame_height);
  void Fail(std::string reason);
  void Counted();
  void Receive(Result<GifOwnedFrame> frame);
  void CancelRequest();
  void Finish(const std::shared_ptr<Job>& job);
  static void RunJob(std::shared_ptr<Job> job);

  PostToMain post_;
  GifSettings settings_;
  State state_ = State::kIdle;
  GifFrameSource* source_ = nullptr;
  RecordCallbacks record_callbacks_;
  std::shared_ptr<std::atomic<bool>> recording_alive_;
  std::unique_ptr<GifFrameFeeder> feeder_;
  double elapsed_ = 0;
  int captured_ = 0;
  bool awaiting_ = false;  // a frame asked of a source that delivers later
  std::shared_ptr<Job> job_;
  std::thread worker_;
  int next_job_id_ = 1;
  std::size_t space_limit_ = static_cast<std::size_t>(-1);
};

}  // namespace pw
