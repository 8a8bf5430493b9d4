#pragma once
// A movie made into one MP4 video (H.264 pictures, AAC sound; platform/video/Mp4Encoder): every
// frame drawn once on the off-screen movie stage (MovieShotStage) as the player draws it, held
// and faded as the video timeline says (MovieVideoTimeline), with the frames' voices as the
// sound track and silence where a frame has none. The caller steps it once per displayed frame
// on the main thread, which draws the next picture when the encoder is ready for it; the
// encoder runs on a worker thread, a picture or two behind, so at most a few full-size pictures
// are held at a time. The bytes are read when done.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Result.h"
#include "platform/image/Bitmap.h"
#include "records/MovieData.h"
#include "scene/SceneStage.h"
#include "studio/MoviePlayer.h"
#include "studio/MovieShotStage.h"
#include "studio/MovieVideoSound.h"
#include "studio/MovieVideoTimeline.h"

namespace pw {
class DisplayRenderer;
struct Services;
}  // namespace pw

namespace pennywhim {

struct MovieVideoInput {
  std::shared_ptr<const MovieData> movie;
  PlaybackSettings settings;
  MovieSoundTrack sounds;  // one per frame; missing or empty: silent
  int width = 0;           // the video's size in pixels
  int height = 0;
  StageOptions stage;  // as the player's stage
  int fps = 30;
  int threads = 0;  // 0: the encoder decides
  // Test hook: the file's writes fail as on a full disk once this many bytes are written.
  std::int64_t space_limit = -1;
};

class MovieVideoExport {
 public:
  static constexpr int kSampleRate = 48000;
  // The most pictures waiting for the encoder.
  static constexpr std::size_t kQueued = 2;

  enum class State { kRunning, kDone, kFailed };

  // Refuses a movie without frames, a size of zero and a stage that cannot be built.
  static pw::Result<std::unique_ptr<MovieVideoExport>> Start(
      pw::Services& services, pw::DisplayRenderer& display,
      const SceneStage::Catalogues& catalogues, MovieVideoInput input);
  ~MovieVideoExport();
  MovieVideoExport(const MovieVideoExport&) = delete;
  MovieVideoExport& operator=(const MovieVideoExport&) = delete;

  // Main thread: draws the next picture when the encoder has room, or looks whether it is done.
  void Step();

  State state() const { return state_; }
  bool finished() const { return state_ != State::kRunning; }
  // 0..1, never decreasing; 1 only once the bytes are there.
  double progress() const { return progress_.load(); }
  const VideoTimeline& timeline() const { return timeline_; }
  // The MP4 file, once done.
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  const std::string& error() const { return error_; }
  // The failure was the disk running full.
  bool disk_full() const { return disk_full_; }
  // The encoder that wrote the pictures ("libx264", or the fallback's name).
  const std::string& codec() const { return codec_; }

 private:
  MovieVideoExport(pw::Services& services, pw::DisplayRenderer& display,
                   const SceneStage::Catalogues& catalogues, MovieVideoInput input);
  pw::Status DrawNext();
  void Encode();
  pw::Status EncodeAll();
  // The sound track whole: each voice at the video frame its movie frame is built.
  pw::Result<std::vector<float>> MixSounds() const;
  bool PopPicture(pw::Bitmap* picture);
  void Fail(std::string why, bool disk_full);
  void GiveBack();

  pw::Services& services_;
  pw::DisplayRenderer& display_;
  const SceneStage::Catalogues& catalogues_;
  MovieVideoInput input_;
  VideoTimeline timeline_;
  std::unique_ptr<MovieShotStage> stage_;
  int next_picture_ = 0;  // -1 stands for the closed curtain, drawn first when it is needed

  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<pw::Bitmap> queue_;
  bool worker_done_ = false;
  pw::Status worker_status_;
  bool worker_disk_full_ = false;

  State state_ = State::kRunning;
  std::atomic<double> progress_{0};
  std::atomic<bool> cancel_{false};
  std::vector<std::uint8_t> bytes_;
  std::string error_;
  std::string codec_;
  bool disk_full_ = false;
};

}  // namespace pennywhim
