/*
 * Runs the picture, movie and share flows on one shared phase, so a click is ignored while another
 * flow is under way. An accepted click starts a flow, and Update moves it on by counting left_
 * down; the movie and share flows also advance through recorder and screenshot callbacks. Pictures
 * and movies are written by the saver into a folder prepared earlier in the same flow. A finished
 * or failed flow sets the phase back to kIdle, and failures are reported through the host.
 */
#include "scene/SceneMedia.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <system_error>

#include "app/Market.h"
#include "app/PermissionCheck.h"
#include "platform/image/PngCodec.h"
#include "platform/share/FileName.h"
#include "platform/storage/Storage.h"
#include "scene/MediaPackage.h"

namespace pennywhim {

namespace fs = std::filesystem;

// The saver is built from sv_ rather than from the moved-from argument, which relies on sv_ being
// declared before saver_ in the class.
SceneMedia::SceneMedia(SceneMediaHost& host, SceneMediaServices services)
    : host_(host),
      sv_(std::move(services)),
      saver_(sv_.platform, sv_.android_sdk, sv_.media, sv_.bridge, sv_.data_dir),
      alive_(std::make_shared<bool>(true)) {}

// Callbacks given to the recorder and the share object capture this and could be called late.
// Lowering the flag first turns them into no-ops, even one raised during the two clean-up calls
// below.
SceneMedia::~SceneMedia() {
  *alive_ = false;
  if (share_listener_ && sv_.share) sv_.share->RemoveScreenshotListener(share_listener_);
  if (bMovie_ && sv_.recorder) sv_.recorder->Clear();
}

std::string SceneMedia::ProgressText(float progress) {
  if (!(progress >= 0)) progress = 0;  // NaN too
  // The small subtraction keeps a product a hair above a whole number from being rounded up to the
  // next per cent: 0.5 gives 49.9999 and so 50, while 0.501 gives 51.
  const int percent = std::clamp(static_cast<int>(std::ceil(progress * 100.0f - 1e-4f)), 0, 100);
  return std::to_string(percent) + " %";
}

// Only the Google Play market on SDK 33 or later goes without the permission: 32 there still asks,
// and any other market asks whatever the SDK.
bool SceneMedia::NeedsPermission(int market, int android_sdk) {
  return !(market == kMarketGooglePlay && android_sdk > 32);
}

std::string SceneMedia::Stamp() const {
  return pw::FormatTimestamp(sv_.local_time ? sv_.local_time()
                                            : pw::ToLocalDateTime(std::time(nullptr)));
}

// --- the permission gate ---------------------------------------------------------------------

void SceneMedia::OnClickPicture() {
  if (phase_ != Phase::kIdle) return;
  // With no media package the permission counts as missing. The click is not remembered, so the
  // button must be pressed again once permission is granted.
  if (NeedsPermission(sv_.market, sv_.android_sdk) && !(sv_.media && sv_.media->HasPermission())) {
    if (sv_.media) sv_.media->RequestPermission();
    host_.FailPermission();
    return;
  }
  ProcessPicture();
}

void SceneMedia::OnClickMovie() {
  if (phase_ != Phase::kIdle) return;
  if (NeedsPermission(sv_.market, sv_.android_sdk) && !(sv_.media && sv_.media->HasPermission())) {
    if (sv_.media) sv_.media->RequestPermission();
    host_.FailPermission();
    return;
  }
  ProcessMovie();
}

void SceneMedia::OnClickShare() {
  if (phase_ != Phase::kIdle) return;
  ProcessShare();
}

// --- picture ---------------------------------------------------------------------------------

void SceneMedia::ProcessPicture() {
  bPicture_ = true;
  host_.PlayCamera();
  host_.ShowFlash(true);
  host_.ShowMediaButtons(false);
  // The folder is kept in folder_ because the file is written some steps later, from Update.
  folder_ = saver_.PrepareFolder("Pictures");
  phase_ = Phase::kPictureFlash;
  left_ = kFlashSeconds;
}

// Only a failed saver_.Save passes an error. Other failures, such as a missing capture or a
// time-out, leave it null and get the general notice.
void SceneMedia::FailSaveOf(const pw::Error* why) {
  if (why) {
    host_.FailSaveBecause(pw::WriteFailureOf(*why));
  } else {
    host_.FailSave();
  }
}

void SceneMedia::FailPicture(const pw::Error* why) {
  bPicture_ = false;
  phase_ = Phase::kIdle;
  host_.ShowFlash(false);
  host_.ShowMediaButtons(true);
  FailSaveOf(why);
}

void SceneMedia::FinishPicture() {
  // The state is reset before the host is told, so its handlers already see bPicture() as false.
  bPicture_ = false;
  phase_ = Phase::kIdle;
  host_.ShowMediaButtons(true);
  host_.CompletePicture();
}

// --- movie -----------------------------------------------------------------------------------

void SceneMedia::ProcessMovie() {
  host_.PlayClick();
  bMovie_ = true;
  host_.ShowMediaButtons(false);
  host_.ShowRecording(true, host_.RecordingText());
  host_.SetProgressText(ProgressText(0));
  if (!sv_.recorder || !sv_.frames) return FailMovie();
  std::weak_ptr<bool> alive = alive_;
  pw::GifRecorder::RecordCallbacks callbacks;
  callbacks.on_progress = [](float) {};
  callbacks.on_max_duration = [this, alive] {
    if (alive.lock() && *alive.lock() && phase_ == Phase::kMovieRecording) CallbackProcessMovie();
  };
  // Tests bMovie_ rather than the phase, so a failure reported before the phase becomes
  // kMovieRecording still counts.
  callbacks.on_failure = [this, alive](const std::string&) {
    if (alive.lock() && *alive.lock() && bMovie_) FailMovie();
  };
  if (pw::Status st = sv_.recorder->Record(*sv_.frames, std::move(callbacks)); !st) {
    return FailMovie();
  }
  phase_ = Phase::kMovieRecording;
  // A time-out, not the recording length: a 4-second recording gives the recorder 9 seconds to
  // call on_max_duration.
  left_ = sv_.recorder->settings().duration + kRecordGraceSeconds;
}

void SceneMedia::CallbackProcessMovie() {
  // Taken when recording stops, so the file name does not depend on how long the encoding takes.
  movie_stamp_ = Stamp();
  folder_ = saver_.PrepareFolder("Movies");
  std::weak_ptr<bool> alive = alive_;
  auto live = [alive] {
    auto a = alive.lock();
    return a && *a;
  };
  pw::GifRecorder::SaveCallbacks callbacks;
  callbacks.on_pre_processing_done = [] {};
  callbacks.on_save_progress = [this, live](int, float progress) {
    if (live() && phase_ == Phase::kMovieSaving) host_.SetProgressText(ProgressText(progress));
  };
  callbacks.on_file_saved = [this, live](int job, const std::string& path) {
    if (live() && phase_ == Phase::kMovieSaving) OnFileSaved(job, path);
  };
  callbacks.on_failure = [this, live](int, const std::string&) {
    if (live() && bMovie_) FailMovie();
  };
  auto job = sv_.recorder->Save(std::move(callbacks));
  if (!job) return FailMovie();
  phase_ = Phase::kMovieSaving;
  left_ = kSaveTimeoutSeconds;
}

void SceneMedia::OnFileSaved(int, const std::string& path) {
  // The bytes are read before the recorder lets go of anything, then its file is removed: the
  // gallery copy is the only one kept.
  std::vector<std::uint8_t> bytes;
  // Stays false for an empty file as well as an unreadable one; both end in FailMovie after the
  // recorder's file is removed.
  bool read = false;
  {
    pw::Storage folder(fs::path(path).parent_path());
    if (auto content = folder.ReadFile(fs::path(path).filename().string())) {
      bytes = std::move(*content);
      read = !bytes.empty();
    }
  }
  sv_.recorder->Clear();
  std::error_code ec;
  fs::remove(path, ec);
  if (!read) return FailMovie();
  auto saved = saver_.Save(bytes, movie_stamp_, ".gif", folder_);
  if (!saved) return FailMovie(&saved.error());
  last_saved_ = *saved;
  bMovie_ = false;
  phase_ = Phase::kIdle;
  host_.SetProgressText(ProgressText(1));
  host_.ShowMediaButtons(true);
  host_.ShowRecording(false, "");
  host_.CompleteMovie();
}

void SceneMedia::FailMovie(const pw::Error* why) {
  // The recorder may be null here, since ProcessMovie also comes this way when it has none.
  if (sv_.recorder) sv_.recorder->Clear();
  bMovie_ = false;
  phase_ = Phase::kIdle;
  host_.ShowMediaButtons(true);
  host_.ShowRecording(false, "");
  FailSaveOf(why);
}

// --- share -----------------------------------------------------------------------------------

void SceneMedia::ProcessShare() {
  host_.ShowMediaButtons(false);
  phase_ = Phase::kShareWait;
  left_ = kShareWaitSeconds;
}

void SceneMedia::OnScreenshotTakenDelegate(const pw::Share::Screenshot& png) {
  const std::string text = host_.ShareText();
  // Removed before sharing, so one request leads to at most one share. Zero means that no listener
  // is registered.
  if (share_listener_) sv_.share->RemoveScreenshotListener(share_listener_);
  share_listener_ = 0;
  auto shared = sv_.share->ShareImage(png, text);
  EndShare(shared.ok());
  // The desktop has no share sheet: the files wait in a folder, and the child is told which.
  if (shared && sv_.platform == pw::Platform::kDesktop) {
    host_.CompleteShare(shared->shown_folder);
  }
}

void SceneMedia::EndShare(bool ok) {
  // Still registered when the request failed or timed out; after a delivered screenshot the id is
  // already 0.
  if (share_listener_ && sv_.share) sv_.share->RemoveScreenshotListener(share_listener_);
  share_listener_ = 0;
  phase_ = Phase::kIdle;
  if (!ok) host_.FailSave();
}

// --- the frame step --------------------------------------------------------------------------

void SceneMedia::Update(double seconds) {
  // Runs before the switch, so a phase changed by a recorder callback during this call is the one
  // handled below.
  if (sv_.recorder && (phase_ == Phase::kMovieRecording || phase_ == Phase::kMovieSaving)) {
    sv_.recorder->Update(seconds);
  }
  switch (phase_) {
    case Phase::kIdle:
      return;
    case Phase::kPictureFlash:
      // With steps of 0.016 s, the 0.05 s run out on the fourth step and the capture happens on
      // the fifth.
      if ((left_ -= seconds) > 0) return;
      host_.ShowFlash(false);
      // The capture waits for the next step, after a frame without the flash was drawn.
      phase_ = Phase::kPictureCapture;
      return;
    case Phase::kPictureCapture: {
      const std::string stamp = Stamp();
      if (!sv_.capture_screen) return FailPicture();
      auto pixels = sv_.capture_screen();
      if (!pixels) return FailPicture();
      auto png = pw::PngCodec::Encode(*pixels);
      if (!png) return FailPicture();
      auto saved = saver_.Save(*png, stamp, ".png", folder_);
      if (!saved) return FailPicture(&saved.error());
      last_saved_ = picture_path_ = *saved;
      phase_ = Phase::kPicturePause;
      left_ = kPicturePauseSeconds;
      return;
    }
    case Phase::kPicturePause:
      if ((left_ -= seconds) > 0) return;
      // The buttons stay hidden through this pause; FinishPicture brings them back.
      if (saver_.OldAndroid() && sv_.media) {
        (void)sv_.media->ScanFile("file://" + picture_path_);  // failures here are harmless
      }
      return FinishPicture();
    case Phase::kMovieRecording:
    case Phase::kMovieSaving:
      if (phase_ == Phase::kIdle) return;  // the recorder's callbacks ended the flow
      if ((left_ -= seconds) > 0) return;
      return FailMovie();
    case Phase::kShareWait: {
      if ((left_ -= seconds) > 0) return;
      if (!sv_.share) return EndShare(false);
      std::weak_ptr<bool> alive = alive_;
      share_listener_ =
          sv_.share->AddScreenshotListener([this, alive](const pw::Share::Screenshot& png) {
            if (auto a = alive.lock(); a && *a) OnScreenshotTakenDelegate(png);
          });
      // Phase and time-out are set before TakeScreenshot, so a screenshot delivered inside that
      // call can end the flow without its idle phase being overwritten.
      phase_ = Phase::kShareScreenshot;
      left_ = kScreenshotTimeoutSeconds;
      host_.ShowFullScreenCancel();
      if (!sv_.share->TakeScreenshot()) return EndShare(false);
      return;
    }
    case Phase::kShareScreenshot:
      // A share package that delivers later than promised is given up on.
      if ((left_ -= seconds) > 0) return;
      return EndShare(false);
  }
}

}  // namespace pennywhim
