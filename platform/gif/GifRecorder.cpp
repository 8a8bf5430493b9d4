/*
 * Drives a recording from captured frames to a finished GIF file, as a state machine moved on the
 * main thread. Update decides when a frame is due, CaptureFrame or Receive passes it to the
 * feeder, and Counted marks the recording full once enough frames are in. Save moves the feeder
 * into a shared Job for a worker thread, whose last posted task returns the recorder to idle.
 * Callbacks still queued are silenced by two flags, one per recording and one per job.
 */
#include "platform/gif/GifRecorder.h"

#include "platform/base/FreeName.h"
#include "platform/base/UsableCores.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/gif/GifEncoder.h"
#include "platform/gif/GifFileWriter.h"

namespace pw {

// Holds everything the worker needs, so that it does not touch the recorder itself. The worker,
// the queued tasks and the recorder share ownership, so the job outlives whichever lets go first.
// The inputs are filled in before the thread starts; the two atomics carry news between the
// threads while it runs.
struct GifRecorder::Job {
  int id = 0;
  SaveCallbacks callbacks;
  std::atomic<bool> cancelled{false};
  std::atomic<bool> committed{false};  // the file is in place
  bool delivered = false;              // its file-saved callback ran (main thread)
  std::unique_ptr<GifFrameFeeder> feeder;
  std::unique_ptr<GifFrameStore> store;
  GifSettings settings;
  std::filesystem::path path;
  PostToMain post;
  std::size_t space_limit = static_cast<std::size_t>(-1);
  GifRecorder* owner = nullptr;  // used only by main-thread tasks, after checking `cancelled`
};

namespace {

// Far above any screen; keeps a mistaken size from asking for gigabytes.
constexpr std::int64_t kMaxPixels = 8192 * 8192;

std::string LocalTimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof(text), "%Y%m%d%H%M%S", &local);
  return text;
}

// A name that no earlier recording of the same second already took.
std::filesystem::path FreePath(const std::filesystem::path& folder, const std::string& stem) {
  // symlink_status looks at the link itself, so a link whose target is gone still counts as a
  // taken name.
  auto free = ClaimFreeName(1000, [&](int attempt) -> Result<bool> {
    std::error_code error;
    return !std::filesystem::exists(
        std::filesystem::symlink_status(folder / NumberedName(stem, ".gif", attempt), error));
  });
  return folder / NumberedName(stem, ".gif", free.value_or(999));
}

}  // namespace

// An explicit setting wins, then the environment variable if it lies in 1..64, then the core count
// held to 1..4: sixteen usable cores give 4 threads. atoi returns 0 for text that is no number,
// which falls through to the core count.
int EncoderThreads(int wanted) {
  if (wanted > 0) return wanted;
  // The figures that set the browser's save beside the desktop's run both on one count.
  if (const char* forced = std::getenv("PENNYWHIM_GIF_THREADS"); forced != nullptr) {
    const int count = std::atoi(forced);
    if (count >= 1 && count <= 64) return count;
  }
  return std::clamp(UsableCores(), 1, 4);
}

GifRecorder::GifRecorder(PostToMain post) : post_(std::move(post)) {}

GifRecorder::~GifRecorder() { Clear(); }

Status GifRecorder::Setup(const GifSettings& settings) {
  if (state_ == State::kRecording || state_ == State::kSaving)
    return MakeError("the recorder is busy");
  if (settings.frames_per_second <= 0 || settings.duration <= 0)
    return MakeError("duration and frame rate must be positive");
  if (settings.width < 0 || settings.height < 0 || settings.width > 65535 ||
      settings.height > 65535)
    return MakeError("GIF size out of range");
  settings_ = settings;
  return Status::Ok();
}

// 2.5 s at 15 frames a second is 37.5, rounded to 38. The floor of 1 keeps a very short duration
// from asking for no frames and Counted from dividing by zero.
int GifRecorder::TargetFrames() const {
  return std::max(1,
                  static_cast<int>(std::lround(settings_.duration * settings_.frames_per_second)));
}

Status GifRecorder::Record(GifFrameSource& source, RecordCallbacks callbacks) {
  if (state_ == State::kSaving) return MakeError("a GIF is still being saved");
  Clear();
  source_ = &source;
  record_callbacks_ = std::move(callbacks);
  // Each recording gets a fresh flag: callbacks queued by the one before hold the old flag, which
  // Clear has set to false.
  recording_alive_ = std::make_shared<std::atomic<bool>>(true);
  elapsed_ = 0;
  captured_ = 0;
  state_ = State::kRecording;
  return Status::Ok();
}

void GifRecorder::Update(double seconds) {
  if (state_ != State::kRecording && state_ != State::kFull) return;
  // The clock stands still until the first frame is in, so a source that is slow to deliver it
  // does not shorten the recording.
  if (captured_ > 0) elapsed_ += std::max(0.0, seconds);
  const double rate = settings_.frames_per_second;
  // Frame n is due at n / rate from the start, so uneven call times do not add up to drift. One
  // call takes at most one frame: at 10 frames a second, a 0.35 s pause after the first frame
  // leaves three due, taken by this call and the next two. The small margin absorbs rounding in
  // the summed time.
  if (state_ == State::kRecording && !awaiting_ && elapsed_ + 1e-6 >= captured_ / rate) {
    CaptureFrame();
    return;
  }
  // The last frame needs its own display time too: 30 frames at 10 a second can all be in at 2.9
  // s, but the callback waits for 3.0 s.
  if (state_ == State::kFull && elapsed_ + 1e-6 >= TargetFrames() / rate) {
    // Fire once: the recording stays full until it is saved or cleared.
    auto callback = std::move(record_callbacks_.on_max_duration);
    record_callbacks_.on_max_duration = nullptr;
    if (callback) {
      auto alive = recording_alive_;
      post_([alive, callback] {
        if (*alive) callback();
      });
    }
  }
}

// Drops the partial recording but leaves recording_alive_ true, since the posted failure callback
// checks that flag before it runs.
void GifRecorder::Fail(std::string reason) {
  auto alive = recording_alive_;
  auto callback = record_callbacks_.on_failure;
  source_ = nullptr;
  feeder_.reset();
  captured_ = 0;
  awaiting_ = false;
  state_ = State::kIdle;
  if (callback)
    post_([alive, callback, reason] {
      if (*alive) callback(reason);
    });
}

bool GifRecorder::StartFeeder(int frame_width, int frame_height) {
  if (feeder_) return true;
  int width = settings_.width > 0 ? settings_.width : frame_width;
  int height = settings_.height > 0 ? settings_.height : frame_height;
  // With auto_aspect the height follows the width and the frame's shape, whatever height was set:
  // width 320 from a 1920 x 1080 frame gives 180.
  if (settings_.auto_aspect)
    height = static_cast<int>(std::lround(static_cast<double>(width) * frame_height / frame_width));
  width = std::clamp(width, 1, 65535);
  height = std::clamp(height, 1, 65535);
  if (static_cast<std::int64_t>(width) * height > kMaxPixels) {
    Fail("the GIF would be too large: " + std::to_string(width) + " x " + std::to_string(height));
    return false;
  }
  feeder_ = std::make_unique<GifFrameFeeder>(std::make_unique<GifFrameStore>(width, height));
  return true;
}

void GifRecorder::Counted() {
  ++captured_;
  const float fraction = static_cast<float>(captured_) / TargetFrames();
  if (record_callbacks_.on_progress) {
    auto alive = recording_alive_;
    auto callback = record_callbacks_.on_progress;
    post_([alive, callback, fraction] {
      if (*alive) callback(fraction);
    });
  }
  if (captured_ >= TargetFrames()) state_ = State::kFull;
}

void GifRecorder::CaptureFrame() {
  if (source_->DeliversLater()) {
    // Set before the request, because Receive ignores a frame while this is false, even one
    // delivered from inside RequestFrame.
    awaiting_ = true;
    auto alive = recording_alive_;
    source_->RequestFrame(feeder_ ? feeder_->TakeSpare() : std::vector<std::uint8_t>{},
                          [this, alive](Result<GifOwnedFrame> frame) {
                            if (*alive) Receive(std::move(frame));
                          });
    return;
  }
  Result<GifFrame> frame = source_->CaptureFrame();
  if (!frame) return Fail("the camera gave no frame: " + frame.error().message);
  const GifFrame& f = *frame;
  if (f.rgba == nullptr || f.width <= 0 || f.height <= 0 || f.stride < std::size_t(f.width) * 4)
    return Fail("the camera gave an empty frame");
  if (!StartFeeder(f.width, f.height)) return;
  feeder_->Push(f);
  Counted();
}

void GifRecorder::Receive(Result<GifOwnedFrame> frame) {
  // Save leaves recording_alive_ true, so that progress already queued still arrives; this check
  // is what turns away a frame that comes after the recording has ended.
  if (!awaiting_ || state_ != State::kRecording) return;
  awaiting_ = false;
  if (!frame) return Fail("the camera gave no frame: " + frame.error().message);
  GifOwnedFrame& f = *frame;
  if (f.width <= 0 || f.height <= 0 ||
      f.rgba.size() < static_cast<std::size_t>(f.width) * f.height * 4)
    return Fail("the camera gave an empty frame");
  if (!StartFeeder(f.width, f.height)) return;
  feeder_->Push(std::move(f));
  Counted();
}

void GifRecorder::CancelRequest() {
  if (awaiting_ && source_) source_->CancelRequest();
  awaiting_ = false;
}

Result<int> GifRecorder::Save(SaveCallbacks callbacks, std::string file_name) {
  if (state_ == State::kSaving) return MakeError("a GIF is already being saved");
  if (!feeder_ || captured_ == 0) return MakeError("nothing has been recorded");
  CancelRequest();
  auto job = std::make_shared<Job>();
  job->id = next_job_id_++;
  job->callbacks = std::move(callbacks);
  job->feeder = std::move(feeder_);
  captured_ = 0;
  job->settings = settings_;
  std::filesystem::path folder = settings_.folder;
  if (folder.empty()) {
    std::error_code error;
    folder = std::filesystem::temp_directory_path(error);
  }
  job->path = file_name.empty() ? FreePath(folder, LocalTimeStamp()) : folder / file_name;
  job->post = post_;
  job->space_limit = space_limit_;
  job->owner = this;
  source_ = nullptr;
  state_ = State::kSaving;
  job_ = job;
  worker_ = std::thread(RunJob, job);
  return job->id;
}

// Takes the frames from the feeder, builds the palette, writes the file and posts the outcome.
// `cancelled` is checked between stages and passed to the encoder; each posted task checks it
// again, because Clear may run while the task waits in the queue.
void GifRecorder::RunJob(std::shared_ptr<Job> job) {
  auto deliver = [&job](Task task) {
    job->post([job, task = std::move(task)] {
      if (!job->cancelled) task();
    });
  };
  // The last callback also returns the recorder to idle, on the main thread.
  auto deliver_last = [&job](Task task) {
    job->post([job, task = std::move(task)] {
      if (job->cancelled) return;
      job->delivered = true;
      // Finish comes before the callback so that the callback finds the recorder idle and may
      // start a new recording. It joins the worker, so this task must never run on the worker
      // itself.
      job->owner->Finish(job);
      task();
    });
  };
  const int id = job->id;
  const SaveCallbacks& callbacks = job->callbacks;
  const auto started = std::chrono::steady_clock::now();

  job->store = job->feeder->Finish();
  job->feeder.reset();
  const auto compared = std::chrono::steady_clock::now();
  job->store->Finish();
  if (job->cancelled) return;
  const GifPalette palette = GifEncoder::BuildPalette(*job->store, job->settings.quality);
  if (job->cancelled) return;
  if (callbacks.on_pre_processing_done) deliver(callbacks.on_pre_processing_done);
  const auto prepared = std::chrono::steady_clock::now();

  GifEncodeOptions options;
  options.frames_per_second = job->settings.frames_per_second;
  options.repeat = job->settings.repeat;
  options.quality = job->settings.quality;
  options.dither = job->settings.dither;
  options.threads = EncoderThreads(job->settings.threads);
  float reported = 0;
  auto progress = [&](double value) {
    const float p = static_cast<float>(value);
    // A step is posted only when it is at least 0.01 above the last one: after 0.50, 0.505 is
    // dropped. The exact 1 is posted separately, once the file is in place.
    if (p < reported + 0.01f || !callbacks.on_save_progress) return;
    reported = p;
    auto callback = callbacks.on_save_progress;
    deliver([callback, id, p] { callback(id, p); });
  };

  GifFileWriter writer;
  writer.SetSpaceLimitForTesting(job->space_limit);
  Status status = writer.Open(job->path);
  if (status)
    status = GifEncoder::Write(*job->store, palette, options, writer, &job->cancelled, progress);
  if (status) status = writer.Commit();
  if (status) job->committed = true;
  // What the save cost, for the figures that compare builds (PENNYWHIM_GIF_FIGURES): printed
  // by the main thread, whose output every build shows.
  const auto seconds = [](auto from, auto to) {
    return std::chrono::duration<double>(to - from).count();
  };
  const auto written = std::chrono::steady_clock::now();
  char figures[256];
  std::snprintf(figures, sizeof figures,
                "pennywhim: GIF saved in %.3f s on %d threads: %zu frames of %d x %d (the last "
                "frames compared %.3f s, the palette %.3f s, mapping and writing %.3f s)",
                seconds(started, written), options.threads, job->store->frames().size(),
                job->store->width(), job->store->height(), seconds(started, compared),
                seconds(compared, prepared), seconds(prepared, written));
  // Queued tasks keep the job alive, so the frames are freed here rather than when the last task
  // is gone. The figures above read the store and must come first.
  job->store.reset();
  if (job->cancelled) return;
  if (!status) {
    auto callback = callbacks.on_failure;
    const std::string reason = status.error().message;
    deliver_last([callback, id, reason] {
      if (callback) callback(id, reason);
    });
    return;
  }
  if (callbacks.on_save_progress) {
    auto callback = callbacks.on_save_progress;
    deliver([callback, id] { callback(id, 1.0f); });
  }
  auto callback = callbacks.on_file_saved;
  const std::string path = job->path.string();
  deliver_last([callback, id, path, said = std::string(figures)] {
    if (std::getenv("PENNYWHIM_GIF_FIGURES") != nullptr) std::fprintf(stderr, "%s\n", said.c_str());
    if (callback) callback(id, path);
  });
}

void GifRecorder::Finish(const std::shared_ptr<Job>& job) {
  if (job_ != job) return;
  if (worker_.joinable()) worker_.join();
  job_.reset();
  state_ = State::kIdle;
}

void GifRecorder::Clear() {
  CancelRequest();
  if (recording_alive_) *recording_alive_ = false;
  recording_alive_.reset();
  if (job_) job_->cancelled = true;
  // The job is cancelled before the join so that the worker can stop early; after the join
  // `committed` can no longer change, which makes the check below final.
  if (worker_.joinable()) worker_.join();
  // A file finished but never announced would be left with no one told of it.
  if (job_ && job_->committed && !job_->delivered) {
    std::error_code error;
    std::filesystem::remove(job_->path, error);
  }
  job_.reset();
  feeder_.reset();
  source_ = nullptr;
  record_callbacks_ = {};
  elapsed_ = 0;
  captured_ = 0;
  state_ = State::kIdle;
}

std::size_t GifRecorder::MemoryBytes() const { return feeder_ ? feeder_->MemoryBytes() : 0; }

}  // namespace pw
