/*
 * Turns a movie into GIF bytes in two phases: shots are drawn one per Step on the main thread into
 * a frame store, then a worker thread encodes that store through a temporary file. Start checks
 * the input and builds the stage; Step drives the states and collects the result. Both threads use
 * progress_ and cancel_, which are atomic, and the worker reaches them through this object, so the
 * destructor cancels and waits for it. Success and failure both end by releasing the stage, unused
 * art and spare heap.
 */
#include "studio/MovieGifExport.h"

#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/base/FileBytes.h"
#include "platform/core/Services.h"
#include "platform/core/TextRasterizer.h"
#include "platform/gif/GifEncoder.h"
#include "platform/gif/GifFileWriter.h"
#include "platform/gif/GifSettings.h"
#include "platform/render/DisplayRenderer.h"
#include "platform/resources/Resources.h"

namespace pennywhim {

namespace fs = std::filesystem;

namespace {

// A name of its own in the system's temporary folder for the encoder's file.
fs::path TemporaryGif() {
  // The process id keeps two running programs apart, and the counter two exports within one.
  static std::atomic<unsigned> counter{0};
  std::error_code ec;
  fs::path dir = fs::temp_directory_path(ec);
  if (ec) dir = ".";
  return dir / ("pennywhim-movie-" + std::to_string(::getpid()) + "-" +
                std::to_string(counter.fetch_add(1)) + ".gif");
}

}  // namespace

pw::Result<std::unique_ptr<MovieGifExport>> MovieGifExport::Start(
    pw::Services& services, pw::DisplayRenderer& display, const SceneStage::Catalogues& catalogues,
    MovieGifInput input) {
  // Checked before the constructor runs, as that dereferences the movie to count its frames.
  if (!input.movie || input.movie->L_FrameData.empty()) {
    return pw::MakeError("the movie has no frames");
  }
  if (input.width <= 0 || input.height <= 0) return pw::MakeError("no picture size");
  if (!services.resources || !services.templates) return pw::MakeError("no resources");
  std::unique_ptr<MovieGifExport> job(
      new MovieGifExport(services, display, catalogues, std::move(input)));
  if (pw::Status st = job->BuildStage(); !st) return st.error();
  return job;
}

MovieGifExport::MovieGifExport(pw::Services& services, pw::DisplayRenderer& display,
                               const SceneStage::Catalogues& catalogues, MovieGifInput input)
    : services_(services), display_(display), catalogues_(catalogues), input_(std::move(input)) {
  shots_ = MovieGifTimeline(static_cast<int>(input_.movie->L_FrameData.size()), input_.settings);
}

MovieGifExport::~MovieGifExport() {
  // The worker still uses cancel_ and progress_ of this object, so it is told to stop and waited
  // for before anything is torn down.
  cancel_ = true;
  if (encoding_.valid()) encoding_.wait();
  stage_.reset();
  store_.reset();
  encoding_ = {};
  TrimHeap();
}

void MovieGifExport::TrimHeap() {
#if defined(__GLIBC__)
  // The shots and the encoder's buffers were freed on several threads; glibc keeps what those
  // threads' heaps held until it is trimmed.
  malloc_trim(0);
#endif
}

void MovieGifExport::ReleaseArt() {
  // Themes, stickers and letters that only the shots needed; what the screen shows is held by
  // its nodes and stays.
  if (services_.resources) services_.resources->UnloadUnused();
}

void MovieGifExport::GiveBack() {
  ReleaseArt();
  // The bubbles' texts opened faces of every script they were written in; the screen reopens the
  // ones it needs when it next draws a text.
  if (services_.text) services_.text->ReleaseLanguagesOtherThan(display_.text_language());
  TrimHeap();
}

pw::Status MovieGifExport::BuildStage() {
  auto stage = MovieShotStage::Build(services_, display_, catalogues_, input_.movie, input_.stage,
                                     input_.settings.page);
  if (!stage) return stage.error();
  stage_ = std::move(stage).value();
  store_ = std::make_unique<pw::GifFrameStore>(input_.width, input_.height);
  return pw::Status::Ok();
}

pw::Status MovieGifExport::DrawShot(const GifShot& shot) {
  auto pixels = stage_->Draw(shot.frame, shot.curtain, input_.width, input_.height);
  if (!pixels) return pixels.error();
  pw::GifFrame gif;
  // Points into pixels, which has to stay alive until AddFrame has returned.
  gif.rgba = pixels->data().data();
  gif.width = pixels->width();
  gif.height = pixels->height();
  gif.stride = static_cast<std::size_t>(pixels->stride());
  gif.bottom_up = pixels->rows() == pw::RowOrder::BottomFirst;
  store_->AddFrame(gif);
  return pw::Status::Ok();
}

void MovieGifExport::Step() {
  if (state_ == State::kRendering) {
    if (next_shot_ < shots_.size()) {
      if (pw::Status st = DrawShot(shots_[next_shot_]); !st) return Fail(st.error().message);
      ++next_shot_;
      // Drawing fills the first 0.4 of the progress: after 5 of 10 shots this is 0.4 * 5 / 10 =
      // 0.2.
      progress_ =
          kRenderShare * static_cast<double>(next_shot_) / static_cast<double>(shots_.size());
      return;
    }
    // Everything is drawn: the stage and its art are not needed while the encoder runs.
    stage_.reset();
    ReleaseArt();
    return StartEncoding();
  }
  if (state_ != State::kEncoding || !encoding_.valid()) return;
  // A zero wait only asks whether the worker is done, so the main thread is not held up.
  if (encoding_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  auto encoded = encoding_.get();
  if (!encoded) return Fail(encoded.error().message);
  bytes_ = std::move(encoded).value();
  progress_ = 1;
  state_ = State::kDone;
  // The encoder's state (and with it the frame store it held) is gone with get().
  GiveBack();
}

void MovieGifExport::StartEncoding() {
  store_->Finish();
  pw::GifEncodeOptions options;
  options.repeat = 1;
  options.quality = input_.quality;
  options.dither = input_.dither;
  options.threads = pw::EncoderThreads(input_.threads);
  for (const GifShot& shot : shots_) options.delays.push_back(shot.delay);
  // The worker's task takes over the store; store_ is null from here on, and the last holder frees
  // the frames.
  std::shared_ptr<const pw::GifFrameStore> store = std::move(store_);
  state_ = State::kEncoding;
  // Forces a thread of its own. A deferred task would never report ready to the zero wait in Step,
  // and the export would stay in kEncoding.
  encoding_ = std::async(
      std::launch::async,
      [this, store, options = std::move(options)]() -> pw::Result<std::vector<std::uint8_t>> {
        const pw::GifPalette palette = pw::GifEncoder::BuildPalette(*store, options.quality);
        const fs::path path = TemporaryGif();
        {
          // The inner scope destroys the writer before the file is read back and removed.
          pw::GifFileWriter writer;
          if (pw::Status st = writer.Open(path); !st) return st.error();
          auto progress = [this](double p) {
            // The encoder's share goes on from 0.4: half done gives 0.4 + 0.6 * 0.5 = 0.7. The cap
            // at 0.99 keeps the value at 0.994 or less until Step has the bytes and sets 1.
            const double now = kRenderShare + (1 - kRenderShare) * std::min(p, 0.99);
            // A lower value is ignored, so the progress does not run backwards.
            if (now > progress_.load()) progress_ = now;
          };
          if (pw::Status st =
                  pw::GifEncoder::Write(*store, palette, options, writer, &cancel_, progress);
              !st) {
            return st.error();
          }
          if (pw::Status st = writer.Commit(); !st) return st.error();
        }
        auto bytes = pw::ReadFileBytes(path);
        std::error_code ec;
        // Removed whether or not the read succeeded; an error from the removal itself is ignored.
        fs::remove(path, ec);
        if (!bytes) return bytes.error();
        if (bytes->empty()) return pw::MakeError("cannot read '" + path.string() + "'");
        return std::move(bytes).value();
      });
}

void MovieGifExport::Fail(std::string why) {
  error_ = std::move(why);
  state_ = State::kFailed;
  stage_.reset();
  store_.reset();
  // Dropping the future of a running std::async task would block until it ends, so just a finished
  // one is dropped here.
  if (encoding_.valid() && encoding_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
    encoding_ = {};
  GiveBack();
}

}  // namespace pennywhim
