/*
 * Draws single movie frames into bitmaps in a world apart from the screen's. Build creates the
 * object and has BuildWorld fill it from the template, so a caller gets either a complete stage or
 * an error. Draw then rebuilds the stage only when the frame number changes, but sets the
 * counter's visibility and the curtain before each capture. The stage and the backdrop work on
 * nodes of the world, so they are made after it and released before it.
 */
#include "studio/MovieShotStage.h"

#include "app/TextRef.h"
#include "platform/core/Services.h"
#include "platform/render/DisplayRenderer.h"
#include "platform/resources/Resources.h"
#include "platform/screen/TemplateInstantiator.h"
#include "scene/SceneBackground.h"
#include "scene/StageRebuild.h"

namespace pennywhim {

pw::Result<std::unique_ptr<MovieShotStage>> MovieShotStage::Build(
    pw::Services& services, pw::DisplayRenderer& display, const SceneStage::Catalogues& catalogues,
    std::shared_ptr<const MovieData> movie, const StageOptions& options, bool page) {
  if (!movie || movie->L_FrameData.empty()) return pw::MakeError("the movie has no frames");
  if (!services.resources || !services.templates) return pw::MakeError("no resources");
  // The constructor is private, out of reach of std::make_unique, hence the plain new. The movie
  // is moved in here, so the checks on it have to come first.
  std::unique_ptr<MovieShotStage> stage(
      new MovieShotStage(services, display, catalogues, std::move(movie), options, page));
  if (pw::Status st = stage->BuildWorld(); !st) return st.error();
  return stage;
}

MovieShotStage::MovieShotStage(pw::Services& services, pw::DisplayRenderer& display,
                               const SceneStage::Catalogues& catalogues,
                               std::shared_ptr<const MovieData> movie, const StageOptions& options,
                               bool page)
    : services_(services),
      display_(display),
      catalogues_(catalogues),
      movie_(std::move(movie)),
      options_(options),
      page_(page) {}

MovieShotStage::~MovieShotStage() {
  // The stage's nodes live in the world: the stage lets go of them first.
  backdrop_.reset();
  stage_.reset();
  world_.reset();
}

pw::Status MovieShotStage::BuildWorld() {
  auto source = services_.resources->LoadTemplate(kTemplate);
  if (!source) return source.error();
  auto built = services_.templates->Build(**source);
  if (!built) return built.error();
  world_ = std::make_unique<pw::World>(&services_);
  pw::Node* root = world_->AddRoot(std::move(built).value());
  if (!root) return pw::MakeError("the off-screen stage has no place");
  root_ = root;
  canvas_ = root->FindPath("GO_Canvas_Background");
  background_ = root->FindPath("GO_Canvas_Background/GO_Background");
  page_node_ = root->FindPath("GO_Page");
  page_text_ = root->FindPath("GO_Page/Txt_Page");
  curtain_ = root->FindPath("GO_Curtain");
  StageLayers layers;
  const std::string stage = "GO_Canvas_Background/Stage/";
  // Each name is looked up under the Stage node, as in "GO_Canvas_Background/Stage/GO_Pet", and
  // the result is written through the pointer into `layers`. The first layer not found ends the
  // build with its name in the error, so SceneStage gets a full set.
  for (auto [name, ref] : {std::pair{"GO_Shadow", &layers.GO_Shadow},
                           {"GO_Avatar", &layers.GO_Avatar},
                           {"GO_Emoticon", &layers.GO_Emoticon},
                           {"GO_Etc", &layers.GO_Etc},
                           {"GO_Pet", &layers.GO_Pet},
                           {"GO_SpeechBubble", &layers.GO_SpeechBubble},
                           {"GO_Font", &layers.GO_Font}}) {
    *ref = root->FindPath(stage + name);
    if (!*ref) return pw::MakeError(std::string(kTemplate) + " has no layer " + name);
  }
  if (!canvas_ || !background_ || !page_node_ || !page_text_ || !curtain_) {
    return pw::MakeError(std::string(kTemplate) + " lacks a part");
  }
  stage_ = std::make_unique<SceneStage>(*services_.resources, *services_.templates, catalogues_,
                                        layers, options_);
  // The backdrop reads the last of the scene catalogues, so the order of that array matters here.
  backdrop_ = std::make_unique<SceneBackground>(*services_.resources, *services_.templates,
                                                catalogues_[kSceneTableCount - 1], canvas_.get(),
                                                background_.get());
  return pw::Status::Ok();
}

pw::Result<pw::Bitmap> MovieShotStage::Draw(int frame, float curtain, int width, int height) {
  const auto& frames = movie_->L_FrameData;
  if (frame < 0 || frame >= static_cast<int>(frames.size())) {
    return pw::MakeError("no frame " + std::to_string(frame));
  }
  // built_frame_ starts at -1, which no valid index equals, so the first call builds. Asking again
  // for the same frame with another curtain value costs only the capture.
  if (frame != built_frame_) {
    const SSaveData& saved = frames[static_cast<std::size_t>(frame)];
    (void)RebuildStage(*stage_, saved);
    (void)backdrop_->ApplySaved(saved.iPresetIndex, saved.iBackgroundIndex);
    // What the rebuild replaced goes now (nobody else flushes this world), and what it made
    // starts, as it would on the screen's first frame.
    world_->FlushDestroys();
    world_->UpdateBehaviours();
    built_frame_ = frame;
    // Indexes count from 0 and the counter from 1: frame 0 of 12 reads "1 / 12". The text is set
    // even when the counter is hidden.
    SetText(page_text_, std::to_string(frame + 1) + " / " + std::to_string(frames.size()));
  }
  // These stand outside the rebuild because the curtain may differ between two captures of one
  // frame. At 0 the curtain node is switched off altogether.
  page_node_->SetActive(page_);
  curtain_->SetActive(curtain > 0);
  curtain_->set_opacity(curtain);
  return display_.Capture(*world_, nullptr, width, height, pw::PixelFormat::Rgba8,
                          pw::RowOrder::BottomFirst);
}

}  // namespace pennywhim
