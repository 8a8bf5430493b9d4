// A movie as a video in the gallery (MP4: H.264 pictures, the frames' voices as AAC sound), from
// its slot or from the player, and the video handed to the share sheet.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <tuple>

#include "app/ParentalGateController.h"
#include "app/Singleton.h"
#include "app/SoundsController.h"
#include "app/TextRef.h"
#include "platform/base/NoSpace.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/share/Share.h"
#include "scene/MediaPackage.h"
#include "scene/SceneMedia.h"
#include "studio/MInfoController.h"
#include "studio/StudioController.h"

namespace pennywhim {

namespace {

// A static inside the function is built on first use, so a source can be set before any controller
// exists and whatever the order of static initialisation. It is shared by all controllers.
StudioController::MovieSoundSource& SoundSource() {
  static StudioController::MovieSoundSource source;
  return source;
}

}  // namespace

// Takes effect from the next StartVideo; an export already running keeps the sounds it was given.
void StudioController::SetMovieSoundSource(MovieSoundSource source) {
  SoundSource() = std::move(source);
}

// Fits the screen into 1080 by 1920 as GifSize does for its box, but with even sides, because
// H.264 in the usual 4:2:0 form stores colour at half the width and height. A 1125 by 2436 screen
// gives k = 0.788 and 886 by 1920.
std::pair<int, int> StudioController::VideoSize(int screen_width, int screen_height) {
  constexpr int kMaxWidth = 1080, kMaxHeight = 1920;
  if (screen_width <= 0 || screen_height <= 0) return {kMaxWidth, kMaxHeight};
  const double k = std::min({1.0, static_cast<double>(kMaxWidth) / screen_width,
                             static_cast<double>(kMaxHeight) / screen_height});
  // Clearing the lowest bit turns a rounded 887 into 886, so evening never pushes a side past the
  // box. A side of 1 would become 0, hence the floor of 2.
  auto even = [](double v) { return std::max(2, static_cast<int>(std::lround(v)) & ~1); };
  return {even(screen_width * k), even(screen_height * k)};
}

void StudioController::OnClickExportVideo(int n) {
  if (!ListTakesTaps()) return;
  auto movie = ReadForUse(n);
  if (!movie) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  // The slot number travels with the movie because the sound source is asked by both.
  StartVideo(n, std::move(movie).value());
}

void StudioController::OnClickExportPlayingVideo() {
  if (!player_.playing() || Exporting()) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  // Passes the slot OnClickPlay recorded and a copy of the movie, so playback keeps its own data.
  StartVideo(playing_index_, MD_Data_);
}

void StudioController::StartVideo(int index, MovieData movie) {
  Singleton* s = Singleton::Get();
  MInfoController* dialog = MIC();
  pw::Engine* engine = s ? s->services_of_app().engine : nullptr;
  if (!engine || !services() || !media_) {
    if (dialog) dialog->VideoFailed(false);
    return;
  }
  // As the GIFs: where the system asks for the gallery permission, nothing is made without it.
  if (SceneMedia::NeedsPermission(s->GetMarket(), s->GetAndroidSDK()) && !media_->HasPermission()) {
    media_->RequestPermission();
    if (dialog) dialog->GifNoPermission();
    return;
  }
  MovieVideoInput input;
  // Must come before the next line, which moves the movie away and would leave the source an
  // emptied one. With no source set, the input keeps its default sounds.
  if (SoundSource()) input.sounds = SoundSource()(index, movie);
  input.movie = std::make_shared<const MovieData>(std::move(movie));
  input.settings = settings_;
  std::tie(input.width, input.height) = VideoSize(engine->output_width(), engine->output_height());
  if (stage_) input.stage = stage_->options();
  auto job = MovieVideoExport::Start(*services(), engine->display(), SD_Data, std::move(input));
  if (!job) {
    if (dialog) dialog->VideoFailed(false);
    return;
  }
  video_ = std::move(job).value();
  // Cleared only after a successful start, so an earlier video survives a failed one. The progress
  // text is the same field the GIF export uses, so its last value must not carry over.
  last_video_.clear();
  gif_progress_text_.clear();
  ShowGifProgress(true);
  // The progress panel is shared with the GIF export, which never sets the icon itself;
  // FinishVideo therefore has to put it back.
  SetImage(GO_GifProgress ? pw::NodeRef(GO_GifProgress->FindPath("GO_GifBox/Icon")) : pw::NodeRef(),
           "Button_Video");
}

// Needs a running job in video_. FinishVideo gives the job up, so nothing may follow that call
// here.
void StudioController::StepVideo() {
  video_->Step();
  const std::string text = SceneMedia::ProgressText(static_cast<float>(video_->progress()));
  if (text != gif_progress_text_) {
    gif_progress_text_ = text;
    SetText(Txt_GifProgress, text);
  }
  if (video_->finished()) FinishVideo();
}

void StudioController::FinishVideo() {
  std::unique_ptr<MovieVideoExport> job = std::move(video_);
  ShowGifProgress(false);
  // Restored before the result is looked at, so a failed export also leaves the panel as the GIF
  // export expects it.
  SetImage(GO_GifProgress ? pw::NodeRef(GO_GifProgress->FindPath("GO_GifBox/Icon")) : pw::NodeRef(),
           "Button_Movie");
  MInfoController* dialog = MIC();
  if (job->state() != MovieVideoExport::State::kDone) {
    if (dialog) dialog->VideoFailed(job->disk_full());
    return;
  }
  Singleton* s = Singleton::Get();
  pw::Device* device = s ? s->services_of_app().device : nullptr;
  const std::string stamp =
      pw::FormatTimestamp(device ? device->LocalTime() : pw::ToLocalDateTime(std::time(nullptr)));
  // The gallery writes a new file whole or not at all; what it held before stays as it was.
  auto saved = saver_ ? saver_->Save(job->bytes(), stamp, ".mp4", saver_->PrepareFolder("Movies"))
                      : pw::Result<std::string>(pw::MakeError("no media package"));
  if (!saved) {
    // Space can run out while the job encodes or while the gallery writes; both cases reach the
    // dialog through the same flag.
    if (dialog) dialog->VideoFailed(pw::IsNoSpaceLeft(saved.error()));
    return;
  }
  last_video_path_ = *saved;
  // The bytes are copied because the job ends with this function, while sharing may come much
  // later.
  last_video_ = job->bytes();
  if (dialog) dialog->VideoSaved();
}

void StudioController::ShareVideo() {
  if (last_video_.empty()) return;
  // The share sheet sends the movie out of the app: a grown-up lets it through.
  (void)ParentalGateController::Guard([self = pw::Ref<StudioController>(this)] {
    // The gate may answer after the controller has gone or after StartVideo has cleared the bytes,
    // so the conditions are tested again at the moment of sharing.
    if (!self || self->last_video_.empty() || !self->share_) return;
    auto shared = self->share_->ShareFile(self->last_video_, ".mp4", self->ShareText());
    MInfoController* dialog = self->MIC();
    if (!shared) {
      if (dialog) dialog->VideoShareFailed();
    } else if (const Singleton* s = Singleton::Get();
               dialog && s && s->services_of_app().device &&
               s->services_of_app().device->platform() == pw::Platform::kDesktop) {
      dialog->GifShared(shared->image.parent_path().string());
    }
  });
}

}  // namespace pennywhim
