#include "studio/MovieGifExport.h"

#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/TextRef.h"
#include "platform/base/FileBytes.h"
#include "platform/core/Services.h"
#include "platform/core/TextRasterizer.h"
#include "platform/gif/GifEncoder.h"
#include "platform/gif/GifFileWriter.h"
#include "platform/gif/GifSettings.h"
#include "platform/render/DisplayRenderer.h"
#include "platform/resources/Resources.h"
#include "platform/screen/TemplateInstantiator.h"
#include "scene/SceneBackground.h"
#include "scene/StageRebuild.h"

namespace pennywhim {

namespace fs = std::filesystem;

namespace {

// A name of its own in the system's temporary folder for the encoder's file.
fs::path TemporaryGif() {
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
  cancel_ = true;
  if (encoding_.valid()) encoding_.wait();
  // The stage's nodes live in the world: the stage lets go of them first.
  backdrop_.reset();
  stage_.reset();
  world_.reset();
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
  auto source = services_.resources->LoadTemplate(kStageTemplate);
  if (!source) return source.error();
  auto built = services_.templates->Build(**source);
  if (!built) return built.error();
  world_ = std::make_unique<pw::World>(&services_);
  pw::Node* root = world_->AddRoot(std::move(built).value());
  if (!root) return pw::MakeError("the off-screen stage has no place");
  root_ = root;
  canvas_ = root->FindPath("GO_Canvas_Background");
  background_ = root->FindPath("GO_Canvas_Background/GO_Background");
  page_ = root->FindPath("GO_Page");
  page_text_ = root->FindPath("GO_Page/Txt_Page");
  curtain_ = root->FindPath("GO_Curtain");
  StageLayers layers;
  const std::string stage = "GO_Canvas_Background/Stage/";
  for (auto [name, ref] : {std::pair{"GO_Shadow", &layers.GO_Shadow},
                           {"GO_Avatar", &layers.GO_Avatar},
                           {"GO_Emoticon", &layers.GO_Emoticon},
                           {"GO_Etc", &layers.GO_Etc},
                           {"GO_Pet", &layers.GO_Pet},
                           {"GO_SpeechBubble", &layers.GO_SpeechBubble},
                           {"GO_Font", &layers.GO_Font}}) {
    *ref = root->FindPath(stage + name);
    if (!*ref) return pw::MakeError(std::string(kStageTemplate) + " has no layer " + name);
  }
  if (!canvas_ || !background_ || !page_ || !page_text_ || !curtain_) {
    return pw::MakeError(std::string(kStageTemplate) + " lacks a part");
  }
  stage_ = std::make_unique<SceneStage>(*services_.resources, *services_.templates, catalogues_,
                                        layers, input_.stage);
  backdrop_ = std::make_unique<SceneBackground>(*services_.resources, *services_.templates,
                                                catalogues_[kSceneTableCount - 1], canvas_.get(),
                                                background_.get());
  store_ = std::make_unique<pw::GifFrameStore>(input_.width, input_.height);
  return pw::Status::Ok();
}

pw::Status MovieGifExport::DrawShot(const GifShot& shot) {
  const auto& frames = input_.movie->L_FrameData;
  if (shot.frame < 0 || shot.frame >= static_cast<int>(frames.size())) {
    return pw::MakeError("no frame " + std::to_string(shot.frame));
  }
  if (shot.frame != built_frame_) {
    const SSaveData& frame = frames[static_cast<std::size_t>(shot.frame)];
    (void)RebuildStage(*stage_, frame);
    (void)backdrop_->ApplySaved(frame.iPresetIndex, frame.iBackgroundIndex);
    // What the rebuild replaced goes now (nobody else flushes this world), and what it made
    // starts, as it would on the screen's first frame.
    world_->FlushDestroys();
    world_->UpdateBehaviours();
    built_frame_ = shot.frame;
    SetText(page_text_, std::to_string(shot.frame + 1) + " / " + std::to_string(frames.size()));
  }
  page_->SetActive(input_.settings.page);
  curtain_->SetActive(shot.curtain > 0);
  curtain_->set_opacity(shot.curtain);
  auto pixels = display_.Capture(*world_, nullptr, input_.width, input_.height,
                                 pw::PixelFormat::Rgba8, pw::RowOrder::BottomFirst);
  if (!pixels) return pixels.error();
  pw::GifFrame gif;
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
      progress_ =
          kRenderShare * static_cast<double>(next_shot_) / static_cast<double>(shots_.size());
      return;
    }
    // Everything is drawn: the stage and its art are not needed while the encoder runs.
    backdrop_.reset();
    stage_.reset();
    world_.reset();
    ReleaseArt();
    return StartEncoding();
  }
  if (state_ != State::kEncoding || !encoding_.valid()) return;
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
  std::shared_ptr<const pw::GifFrameStore> store = std::move(store_);
  state_ = State::kEncoding;
  encoding_ = std::async(
      std::launch::async,
      [this, store, options = std::move(options)]() -> pw::Result<std::vector<std::uint8_t>> {
        const pw::GifPalette palette = pw::GifEncoder::BuildPalette(*store, options.quality);
        const fs::path path = TemporaryGif();
        {
          pw::GifFileWriter writer;
          if (pw::Status st = writer.Open(path); !st) return st.error();
          auto progress = [this](double p) {
            const double now = kRenderShare + (1 - kRenderShare) * std::min(p, 0.99);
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
        fs::remove(path, ec);
        if (!bytes) return bytes.error();
        if (bytes->empty()) return pw::MakeError("cannot read '" + path.string() + "'");
        return std::move(bytes).value();
      });
}

void MovieGifExport::Fail(std::string why) {
  error_ = std::move(why);
  state_ = State::kFailed;
  backdrop_.reset();
  stage_.reset();
  world_.reset();
  store_.reset();
  if (encoding_.valid() && encoding_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
    encoding_ = {};
  GiveBack();
}

}  // namespace pennywhim
