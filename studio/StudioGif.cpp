// A movie as one looping GIF in the gallery, from its slot or from the player, and the GIF
// handed to the share sheet.
#include "studio/StudioController.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <tuple>

#include "app/Localization.h"
#include "app/Market.h"
#include "app/ParentalGateController.h"
#include "app/ProductConfig.h"
#include "app/Singleton.h"
#include "app/SoundsController.h"
#include "app/TextRef.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/share/Share.h"
#include "scene/MediaPackage.h"
#include "scene/SceneControls.h"
#include "scene/SceneMedia.h"
#include "studio/MInfoController.h"

namespace pennywhim {

// One factor scales both sides, so the GIF keeps the screen's shape inside 720 by 1280, and the
// 1.0 in the minimum keeps a small screen from being enlarged. A 1080 by 2400 screen gives k =
// min(1, 0.667, 0.533), hence 576 by 1280. A size that is zero or negative gets the full box.
std::pair<int, int> StudioController::GifSize(int screen_width, int screen_height) {
  constexpr int kMaxWidth = 720, kMaxHeight = 1280;
  if (screen_width <= 0 || screen_height <= 0) return {kMaxWidth, kMaxHeight};
  const double k = std::min({1.0, static_cast<double>(kMaxWidth) / screen_width,
                             static_cast<double>(kMaxHeight) / screen_height});
  // A very narrow screen can round to nothing: 1 by 5000 gives k = 0.256 and a width of 0, which
  // the floor lifts to 1.
  return {std::max(1, static_cast<int>(std::lround(screen_width * k))),
          std::max(1, static_cast<int>(std::lround(screen_height * k)))};
}

// ReadForUse has already told the child about an unreadable movie and may have dropped its slot,
// so an empty result ends quietly here.
void StudioController::OnClickExportGif(int n) {
  if (!ListTakesTaps()) return;
  auto movie = ReadForUse(n);
  if (!movie) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  StartGif(std::move(movie).value());
}

// MD_Data_ is copied into the export, so the player keeps its own frames and goes on.
void StudioController::OnClickExportPlaying() {
  if (!player_.playing() || Exporting()) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  StartGif(MD_Data_);
}

// Every early return comes before gif_ and last_gif_ are touched, so a start that fails leaves the
// previous GIF ready to share.
void StudioController::StartGif(MovieData movie) {
  Singleton* s = Singleton::Get();
  MInfoController* dialog = MIC();
  pw::Engine* engine = s ? s->services_of_app().engine : nullptr;
  if (!engine || !services() || !media_) {
    if (dialog) dialog->GifFailed();
    return;
  }
  // As the scene's GIFs: where the system asks for the gallery permission, nothing is made
  // without it.
  if (SceneMedia::NeedsPermission(s->GetMarket(), s->GetAndroidSDK()) && !media_->HasPermission()) {
    // The request does not resume this export: the movie is dropped here and needs another tap
    // once permission is given.
    media_->RequestPermission();
    if (dialog) dialog->GifNoPermission();
    return;
  }
  MovieGifInput input;
  // The job gets its own constant movie, so playing or editing another one, which replaces
  // MD_Data_, cannot change the frames being exported.
  input.movie = std::make_shared<const MovieData>(std::move(movie));
  input.settings = settings_;
  std::tie(input.width, input.height) = GifSize(engine->output_width(), engine->output_height());
  if (stage_) input.stage = stage_->options();
  auto job = MovieGifExport::Start(*services(), engine->display(), SD_Data, std::move(input));
  if (!job) {
    if (dialog) dialog->GifFailed();
    return;
  }
  gif_ = std::move(job).value();
  // Emptied once the new job exists, so ShareGif cannot send the older GIF while this one is being
  // made.
  last_gif_.clear();
  gif_progress_text_.clear();
  ShowGifProgress(true);
}

// Needs a running job in gif_. FinishGif releases it, so that call stays last and nothing may use
// gif_ after it.
void StudioController::StepGif() {
  gif_->Step();
  const std::string text = SceneMedia::ProgressText(static_cast<float>(gif_->progress()));
  if (text != gif_progress_text_) {
    gif_progress_text_ = text;
    SetText(Txt_GifProgress, text);
  }
  if (gif_->finished()) FinishGif();
}

void StudioController::FinishGif() {
  // Taking the job out first leaves gif_ empty on every way out, failures included.
  std::unique_ptr<MovieGifExport> job = std::move(gif_);
  ShowGifProgress(false);
  MInfoController* dialog = MIC();
  if (job->state() != MovieGifExport::State::kDone) {
    if (dialog) dialog->GifFailed();
    return;
  }
  Singleton* s = Singleton::Get();
  pw::Device* device = s ? s->services_of_app().device : nullptr;
  const std::string stamp =
      pw::FormatTimestamp(device ? device->LocalTime() : pw::ToLocalDateTime(std::time(nullptr)));
  auto saved = saver_ ? saver_->Save(job->bytes(), stamp, ".gif", saver_->PrepareFolder("Movies"))
                      : pw::Result<std::string>(pw::MakeError("no media package"));
  if (!saved) {
    if (dialog) dialog->GifFailed();
    return;
  }
  // Set only after the gallery has taken the file, so a failed save leaves nothing to share.
  last_gif_path_ = *saved;
  last_gif_ = job->bytes();
  if (dialog) dialog->GifSaved();
}

void StudioController::ShowGifProgress(bool on) {
  if (GO_GifProgress) GO_GifProgress->SetActive(on);
  if (on) SetText(Txt_GifProgress, SceneMedia::ProgressText(0));
}

// Used for GIFs and videos alike. Without the app's services it falls back to language 0, kMarket
// and empty texts.
std::string StudioController::ShareText() const {
  const Singleton* s = Singleton::Get();
  const Localization* texts = s ? s->services_of_app().texts : nullptr;
  const ProductConfig* product = s ? s->services_of_app().product : nullptr;
  const int language = s ? s->GetLanguage() : 0;
  return SceneControls::ShareText(s ? s->GetMarket() : kMarket,
                                  texts ? texts->Get(language, "scene_share_hashtag") : "",
                                  SceneControls::AppStoreStorefront(language),
                                  product ? product->ReviewUrl(kMarketGooglePlay) : std::string(),
                                  product ? product->ReviewUrl(kMarketAppStore) : std::string());
}

void StudioController::ShareGif() {
  if (last_gif_.empty()) return;
  // The share sheet sends the movie out of the app: a grown-up lets it through.
  (void)ParentalGateController::Guard([self = pw::Ref<StudioController>(this)] {
    // Checked again because time may pass before the grown-up answers: the controller may be gone,
    // or a new export may have emptied last_gif_.
    if (!self || self->last_gif_.empty() || !self->share_) return;
    auto shared = self->share_->ShareFile(self->last_gif_, ".gif", self->ShareText());
    MInfoController* dialog = self->MIC();
    if (!shared) {
      if (dialog) dialog->GifShareFailed();
    } else if (const Singleton* s = Singleton::Get();
               dialog && s && s->services_of_app().device &&
               s->services_of_app().device->platform() == pw::Platform::kDesktop) {
      // The desktop has no share sheet: the files wait in a folder, and the child is told which.
      dialog->GifShared(shared->shown_folder);
    }
  });
}

}  // namespace pennywhim
