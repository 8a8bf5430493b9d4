#pragma once
// A movie made into one looping GIF. Its frames are drawn, one shot of the timeline per step, on
// the off-screen movie stage (MovieShotStage) and kept in a GIF frame store; the encoder then runs
// on a worker thread. The caller steps it once per displayed frame on the main thread and reads the
// bytes when done. Whether it succeeds or fails, an export gives its memory back when it ends.

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/gif/GifFrameStore.h"
#include "records/MovieData.h"
#include "scene/SceneStage.h"
#include "studio/MovieGifTimeline.h"
#include "studio/MoviePlayer.h"
#include "studio/MovieShotStage.h"

namespace pw {
class DisplayRenderer;
struct Services;
}  // namespace pw

namespace pennywhim {

struct MovieGifInput {
  std::shared_ptr<const MovieData> movie;
  PlaybackSettings settings;
  int width = 0;  // the GIF's size in pixels
  int height = 0;
  StageOptions stage;  // as the player's stage
  int quality = 15;
  float dither = 0.5f;
  int threads = 0;  // 0: up to four
};

class MovieGifExport {
 public:
  // The template of the off-screen stage: backdrop, layers, page counter, curtain.
  static constexpr const char* kStageTemplate = MovieShotStage::kTemplate;
  // Share of the progress the drawing of the shots stands for; the encoder has the rest.
  static constexpr double kRenderShare = 0.4;

  enum class State { kRendering, kEncoding, kDone, kFailed };

  // Refuses a movie without frames, a size of zero and a stage that cannot be built.
  static pw::Result<std::unique_ptr<MovieGifExport>> Start(pw::Services& services,
                                                           pw::DisplayRenderer& display,
                                                           const SceneStage::Catalogues& catalogues,
                                                           MovieGifInput input);
  ~MovieGifExport();
  MovieGifExport(const MovieGifExport&) = delete;
  MovieGifExport& operator=(const MovieGifExport&) = delete;

  // Main thread: draws the next shot, or looks whether the encoder has finished.
  void Step();

  State state() const { return state_; }
  bool finished() const { return state_ == State::kDone || state_ == State::kFailed; }
  // 0..1, never decreasing; 1 only once the bytes are there.
  double progress() const { return progress_.load(); }
  const std::vector<GifShot>& shots() const { return shots_; }
  // The GIF file, once done.
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  const std::string& error() const { return error_; }

 private:
  MovieGifExport(pw::Services& services, pw::DisplayRenderer& display,
                 const SceneStage::Catalogues& catalogues, MovieGifInput input);
  pw::Status BuildStage();
  pw::Status DrawShot(const GifShot& shot);
  void StartEncoding();
  void Fail(std::string why);
  // What the export took is handed back when it ends: the art only its shots used, the text faces
  // its bubbles opened, and the heap its threads freed.
  void ReleaseArt();
  void GiveBack();
  static void TrimHeap();

  pw::Services& services_;
  pw::DisplayRenderer& display_;
  const SceneStage::Catalogues& catalogues_;
  MovieGifInput input_;
  std::vector<GifShot> shots_;
  std::size_t next_shot_ = 0;

  std::unique_ptr<MovieShotStage> stage_;
  std::unique_ptr<pw::GifFrameStore> store_;

  State state_ = State::kRendering;
  std::atomic<double> progress_{0};
  std::atomic<bool> cancel_{false};
  std::future<pw::Result<std::vector<std::uint8_t>>> encoding_;
  std::vector<std::uint8_t> bytes_;
  std::string error_;
};

}  // namespace pennywhim
