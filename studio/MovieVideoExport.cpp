/*
 * Turns a movie into an MP4 held in memory, with the work split between two threads. Start builds
 * the off-screen stage and launches the worker; each call of Step then draws at most one picture
 * into a bounded queue, while the worker takes pictures out, repeats them as the timeline says,
 * adds the mixed sound and encodes. The queue carries no labels, so both sides must keep to one
 * order: the closed curtain first if the timeline has one, then the frames from 0 up. mutex_
 * guards the queue and the worker's result, and changed_ wakes the worker.
 */
#include "studio/MovieVideoExport.h"

#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/base/FileBytes.h"
#include "platform/base/NoSpace.h"
#include "platform/core/Services.h"
#include "platform/core/TextRasterizer.h"
#include "platform/render/DisplayRenderer.h"
#include "platform/resources/Resources.h"
#include "platform/video/Mp4Encoder.h"
#include "platform/video/SoundResample.h"

namespace pennywhim {

namespace fs = std::filesystem;

namespace {

// A name of its own in the system's temporary folder for the encoder's file.
fs::path TemporaryVideo() {
  // The process id keeps two running programs apart, the counter two exports within one.
  static std::atomic<unsigned> counter{0};
  std::error_code ec;
  fs::path dir = fs::temp_directory_path(ec);
  if (ec) dir = ".";
  return dir / ("pennywhim-movie-" + std::to_string(::getpid()) + "-" +
                std::to_string(counter.fetch_add(1)) + ".mp4");
}

// The result only points at the bitmap's pixels, so the bitmap must stay alive and unchanged while
// it is in use.
pw::Mp4Picture PictureOf(const pw::Bitmap& b) {
  pw::Mp4Picture p;
  p.rgba = b.data().data();
  p.width = b.width();
  p.height = b.height();
  p.stride = static_cast<std::size_t>(b.stride());
  p.bottom_up = b.rows() == pw::RowOrder::BottomFirst;
  return p;
}

}  // namespace

pw::Result<std::unique_ptr<MovieVideoExport>> MovieVideoExport::Start(
    pw::Services& services, pw::DisplayRenderer& display, const SceneStage::Catalogues& catalogues,
    MovieVideoInput input) {
  if (!input.movie || input.movie->L_FrameData.empty()) {
    return pw::MakeError("the movie has no frames");
  }
  if (input.width < 2 || input.height < 2) return pw::MakeError("no picture size");
  if (input.fps <= 0) return pw::MakeError("no frame rate");
  std::unique_ptr<MovieVideoExport> job(
      new MovieVideoExport(services, display, catalogues, std::move(input)));
  auto stage = MovieShotStage::Build(services, display, catalogues, job->input_.movie,
                                     job->input_.stage, job->input_.settings.page);
  if (!stage) return stage.error();
  job->stage_ = std::move(stage).value();
  // -1 stands for the closed curtain, which is drawn ahead of frame 0.
  job->next_picture_ = job->timeline_.has_curtain() ? -1 : 0;
  // The thread starts last, when the stage and next_picture_ are set, so the error returns above
  // have no worker to stop. The bare pointer holds because the destructor joins the thread.
  job->worker_ = std::thread([raw = job.get()] { raw->Encode(); });
  return job;
}

MovieVideoExport::MovieVideoExport(pw::Services& services, pw::DisplayRenderer& display,
                                   const SceneStage::Catalogues& catalogues, MovieVideoInput input)
    : services_(services), display_(display), catalogues_(catalogues), input_(std::move(input)) {
  // The size goes to the encoder in even numbers, and the pictures are drawn at that size.
  input_.width &= ~1;
  // Clearing the lowest bit rounds down, 721 to 720. Start has refused sizes under 2, so neither
  // side can become 0.
  input_.height &= ~1;
  std::vector<double> voices;
  for (const FrameSound& s : input_.sounds) voices.push_back(s.seconds());
  timeline_ = MovieVideoTimeline(static_cast<int>(input_.movie->L_FrameData.size()),
                                 input_.settings, voices, input_.fps);
}

MovieVideoExport::~MovieVideoExport() {
  // The flag is set before the wake-up so that a worker waiting for a picture finds it and leaves.
  // The join has to come before the members the worker uses are destroyed.
  cancel_ = true;
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
  stage_.reset();
#if defined(__GLIBC__)
  // The pictures and the encoder's buffers were freed on the worker's heap.
  malloc_trim(0);
#endif
}

pw::Status MovieVideoExport::DrawNext() {
  // The closed curtain is one picture whatever frame is under it.
  const bool curtain = next_picture_ < 0;
  // The curtain picture builds frame 0 underneath, so the next call, for frame 0 itself, finds it
  // built and only captures it.
  auto pixels =
      stage_->Draw(curtain ? 0 : next_picture_, curtain ? 1.0f : 0.0f, input_.width, input_.height);
  if (!pixels) return pixels.error();
  {
    // The lock covers just the push; drawing happens outside it, so the worker is not held up
    // meanwhile.
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(pixels).value());
  }
  changed_.notify_all();
  ++next_picture_;
  return pw::Status::Ok();
}

void MovieVideoExport::Step() {
  if (state_ != State::kRunning) return;
  bool done = false, room = false;
  {
    std::lock_guard lock(mutex_);
    done = worker_done_;
    // Only this thread adds pictures, so room found here is still there after the lock is
    // released.
    room = queue_.size() < kQueued;
  }
  if (!done) {
    if (room && stage_ && next_picture_ < stage_->frame_count()) {
      if (pw::Status st = DrawNext(); !st) return Fail(st.error().message, false);
      if (next_picture_ >= stage_->frame_count()) {
        // Everything is drawn: the stage and its art are not needed while the encoder ends.
        stage_.reset();
        if (services_.resources) services_.resources->UnloadUnused();
      }
    }
    return;
  }
  // The worker has already reported its end, so this wait is short. After it worker_status_ can be
  // read without the lock.
  worker_.join();
  if (!worker_status_) return Fail(worker_status_.error().message, worker_disk_full_);
  state_ = State::kDone;
  progress_ = 1;
  GiveBack();
}

bool MovieVideoExport::PopPicture(pw::Bitmap* picture) {
  std::unique_lock lock(mutex_);
  // A cancel wins over pictures still queued. Nothing is signalled after a pop, since Step looks
  // at the queue length on its next call.
  changed_.wait(lock, [this] { return cancel_.load() || !queue_.empty(); });
  if (cancel_) return false;
  *picture = std::move(queue_.front());
  queue_.pop_front();
  return true;
}

pw::Result<std::vector<float>> MovieVideoExport::MixSounds() const {
  // One sample track spans the whole video: 90 pictures at 30 a second make 3 s, or 3 *
  // kSampleRate samples.
  const std::int64_t length = timeline_.total_frames * kSampleRate / std::max(1, timeline_.fps);
  std::vector<float> track(static_cast<std::size_t>(std::max<std::int64_t>(0, length)), 0.0f);
  for (std::size_t f = 0; f < input_.sounds.size() && f < timeline_.starts.size(); ++f) {
    const FrameSound& sound = input_.sounds[f];
    if (sound.empty()) continue;
    auto samples = pw::ResampleMono(sound.samples.data(), sound.samples.size(), sound.sample_rate,
                                    kSampleRate);
    if (!samples) return samples.error();
    // A start is counted in pictures: picture 45 at 30 a second begins at 1.5 * kSampleRate.
    // Multiplying before dividing keeps the fraction of a second.
    const std::size_t at =
        static_cast<std::size_t>(timeline_.starts[f] * kSampleRate / timeline_.fps);
    // Sounds that overlap are added together and held within -1 to 1; what runs past the end of
    // the track is cut off.
    for (std::size_t i = 0; i < samples->size() && at + i < track.size(); ++i)
      track[at + i] = std::clamp(track[at + i] + (*samples)[i], -1.0f, 1.0f);
  }
  return track;
}

pw::Status MovieVideoExport::EncodeAll() {
  // The sound is mixed before the file is opened, so a failed resampling leaves no file behind.
  auto track = MixSounds();
  if (!track) return track.error();
  const fs::path path = TemporaryVideo();
  pw::Mp4Options options;
  options.width = input_.width;
  options.height = input_.height;
  options.fps = input_.fps;
  options.threads = input_.threads;
  options.audio_rate = kSampleRate;
  auto opened = pw::Mp4Encoder::Open(path, options);
  if (!opened) return opened.error();
  std::unique_ptr<pw::Mp4Encoder> encoder = std::move(opened).value();
  if (input_.space_limit >= 0) encoder->SetSpaceLimitForTesting(input_.space_limit);
  {
    std::lock_guard lock(mutex_);
    codec_ = encoder->codec();
  }
  pw::Bitmap picture;
  // This test must agree with the one in Start that sets next_picture_ to -1, or every later
  // picture would go to the wrong frame.
  if (timeline_.has_curtain()) {
    if (!PopPicture(&picture)) return pw::MakeError("cancelled");
    if (pw::Status st = encoder->SetCover(PictureOf(picture)); !st) return st;
  }
  int held = -1;
  std::size_t sound_at = 0;
  for (const VideoShot& shot : timeline_.shots) {
    if (cancel_) return pw::MakeError("cancelled");
    // Shots in a row that show the same frame, differing in their curtain, share one picture. A
    // frame's shots must therefore stand together and in frame order for the pops to match what
    // was drawn.
    if (shot.frame != held) {
      if (!PopPicture(&picture)) return pw::MakeError("cancelled");
      if (pw::Status st = encoder->SetPicture(PictureOf(picture)); !st) return st;
      held = shot.frame;
      // Frees the pixels before the writes of this shot begin.
      picture = pw::Bitmap();
    }
    // One second at a time, the sound keeping up with the pictures.
    for (int left = shot.count; left > 0;) {
      const int n = std::min(left, input_.fps);
      if (pw::Status st = encoder->Write(n, shot.curtain); !st) return st;
      left -= n;
      // At 30 a second a shot of 75 pictures is written as 30, 30 and 15, and after the first 30
      // of the video the sound is due up to sample kSampleRate. Counting from the total written,
      // not from n, keeps rounding from adding up.
      const std::size_t until =
          std::min(track->size(),
                   static_cast<std::size_t>(encoder->frames_written() * kSampleRate / input_.fps));
      if (until > sound_at) {
        if (pw::Status st = encoder->WriteSound(track->data() + sound_at, until - sound_at); !st)
          return st;
        sound_at = until;
      }
      const double p = static_cast<double>(encoder->frames_written()) /
                       static_cast<double>(std::max<std::int64_t>(1, timeline_.total_frames));
      // Held below 1 because finishing and reading back the file are still to come; Step sets 1
      // when the worker has ended well.
      progress_ = std::min(0.99, p);
    }
  }
  if (sound_at < track->size()) {
    if (pw::Status st = encoder->WriteSound(track->data() + sound_at, track->size() - sound_at);
        !st)
      return st;
  }
  if (pw::Status st = encoder->Finish(); !st) return st;
  encoder.reset();
  auto bytes = pw::ReadFileBytes(path);
  std::error_code ec;
  // The file is removed before the read is checked, so it goes after a failed read too. A failed
  // removal does not fail the export.
  fs::remove(path, ec);
  if (!bytes) return bytes.error();
  if (bytes->empty()) return pw::MakeError("cannot read '" + path.string() + "'");
  bytes_ = std::move(bytes).value();
  return pw::Status::Ok();
}

void MovieVideoExport::Encode() {
  // Encoding runs without the lock. bytes_ is filled before worker_done_ is set under it, so
  // whoever sees the flag there also sees the finished bytes.
  pw::Status status = EncodeAll();
  {
    std::lock_guard lock(mutex_);
    worker_status_ = status;
    worker_disk_full_ = !status && pw::IsNoSpaceLeft(status.error());
    worker_done_ = true;
    queue_.clear();
  }
}

// Reached both while the worker runs, when a drawing fails, and after it has been joined, hence
// the joinable test. In the first case the cancel frees a worker waiting for a picture that will
// not come.
void MovieVideoExport::Fail(std::string why, bool disk_full) {
  error_ = std::move(why);
  disk_full_ = disk_full;
  state_ = State::kFailed;
  cancel_ = true;
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
  stage_.reset();
  GiveBack();
}

// Runs after success and failure alike, once the worker is joined and the stage is gone, so that
// what they used can be released.
void MovieVideoExport::GiveBack() {
  if (services_.resources) services_.resources->UnloadUnused();
  // The bubbles' texts opened faces of every script they were written in; the screen reopens the
  // ones it needs when it next draws a text.
  if (services_.text) services_.text->ReleaseLanguagesOtherThan(display_.text_language());
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace pennywhim
