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

namespace {

constexpr int kMaxNameAttempts = 10000;

}  // namespace

SceneMedia::SceneMedia(SceneMediaHost& host, SceneMediaServices services)
    : host_(host), sv_(std::move(services)), alive_(std::make_shared<bool>(true)) {}

SceneMedia::~SceneMedia() {
  *alive_ = false;
  if (share_listener_ && sv_.share) sv_.share->RemoveScreenshotListener(share_listener_);
  if (bMovie_ && sv_.recorder) sv_.recorder->Clear();
}

fs::path SceneMedia::ExternalStorageRoot(const fs::path& data_dir) {
  const std::string text = data_dir.generic_string();
  const std::size_t at = text.find("/Android");
  if (at != std::string::npos && at > 0) return fs::path(text.substr(0, at));
  // No "/Android" in the path (a desktop or an unusual device layout): beside the data directory.
  fs::path parent = data_dir.lexically_normal();
  if (!parent.empty() && !parent.has_filename()) parent = parent.parent_path();
  return parent.has_parent_path() ? parent.parent_path() : parent;
}

std::string SceneMedia::ProgressText(float progress) {
  if (!(progress >= 0)) progress = 0;  // NaN too
  const int percent = std::clamp(static_cast<int>(std::ceil(progress * 100.0f - 1e-4f)), 0, 100);
  return std::to_string(percent) + " %";
}

bool SceneMedia::NeedsPermission(int market, int android_sdk) {
  return !(market == kMarketGooglePlay && android_sdk > 32);
}

bool SceneMedia::OldAndroid() const {
  return sv_.platform == pw::Platform::kAndroid && sv_.android_sdk < 29;
}

bool SceneMedia::NewAndroid() const {
  return sv_.platform == pw::Platform::kAndroid && sv_.android_sdk >= 29;
}

std::string SceneMedia::Stamp() const {
  return pw::FormatTimestamp(sv_.local_time ? sv_.local_time()
                                            : pw::ToLocalDateTime(std::time(nullptr)));
}

std::string SceneMedia::FreshName(const std::string& stamp, const std::string& extension) {
  for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
    std::string name = pw::NumberedName(stamp, extension, attempt);
    if (handed_out_.insert(name).second) return name;
  }
  return pw::NumberedName(stamp, extension, kMaxNameAttempts);
}

fs::path SceneMedia::PublicFolder(const char* leaf) const {
  return ExternalStorageRoot(sv_.data_dir) / "Pennywhim" / leaf;
}

// --- the permission gate ---------------------------------------------------------------------

void SceneMedia::OnClickPicture() {
  if (phase_ != Phase::kIdle) return;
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
  folder_.clear();
  if (OldAndroid()) {
    folder_ = PublicFolder("Pictures");
    std::error_code ec;
    fs::create_directories(folder_, ec);
  }
  phase_ = Phase::kPictureFlash;
  left_ = kFlashSeconds;
}

pw::Result<std::string> SceneMedia::SaveBytes(const std::vector<std::uint8_t>& bytes,
                                              const std::string& stamp,
                                              const std::string& extension,
                                              const fs::path& folder) {
  const bool movie = extension == ".gif";
  if (NewAndroid()) {
    const std::string name = FreshName(stamp, extension);
    if (!sv_.bridge || !sv_.bridge->SaveImageAndroid(name, bytes)) {
      return pw::MakeError("the picture collection cannot be reached");
    }
    return name;
  }
  if (OldAndroid() && !movie) {
    pw::Storage storage(folder);
    if (!storage.DirectoryExists("")) {
      return pw::MakeError("cannot create '" + folder.string() + "'");
    }
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
      const std::string name = pw::NumberedName(stamp, extension, attempt);
      if (storage.FileExists(name)) continue;
      if (pw::Status st = storage.WriteNewFile(name, bytes); !st) {
        if (storage.FileExists(name)) continue;
        return st.error();
      }
      return (folder / name).string();
    }
    return pw::MakeError("no free file name for '" + stamp + "'");
  }
  if (!sv_.media) return pw::MakeError("no media package");
  std::string album;
  if (OldAndroid()) {
    album = folder.string();
  } else if (sv_.platform == pw::Platform::kIos) {
    album = "Pennywhim";
  } else {
    album = movie ? "Movies" : "Pictures";
  }
  auto saved = sv_.media->SaveToGallery(album, stamp, extension, bytes, true);
  if (!saved) return saved.error();
  return saved->string();
}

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
  callbacks.on_failure = [this, alive](const std::string&) {
    if (alive.lock() && *alive.lock() && bMovie_) FailMovie();
  };
  if (pw::Status st = sv_.recorder->Record(*sv_.frames, std::move(callbacks)); !st) {
    return FailMovie();
  }
  phase_ = Phase::kMovieRecording;
  left_ = sv_.recorder->settings().duration + kRecordGraceSeconds;
}

void SceneMedia::CallbackProcessMovie() {
  movie_stamp_ = Stamp();
  folder_.clear();
  if (OldAndroid()) {
    folder_ = PublicFolder("Movies");
    std::error_code ec;
    fs::create_directories(folder_, ec);
  }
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
  auto saved = SaveBytes(bytes, movie_stamp_, ".gif", folder_);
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
  if (share_listener_) sv_.share->RemoveScreenshotListener(share_listener_);
  share_listener_ = 0;
  EndShare(sv_.share->ShareImage(png, text).ok());
}

void SceneMedia::EndShare(bool ok) {
  if (share_listener_ && sv_.share) sv_.share->RemoveScreenshotListener(share_listener_);
  share_listener_ = 0;
  phase_ = Phase::kIdle;
  if (!ok) host_.FailSave();
}

// --- the frame step --------------------------------------------------------------------------

void SceneMedia::Update(double seconds) {
  if (sv_.recorder && (phase_ == Phase::kMovieRecording || phase_ == Phase::kMovieSaving)) {
    sv_.recorder->Update(seconds);
  }
  switch (phase_) {
    case Phase::kIdle:
      return;
    case Phase::kPictureFlash:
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
      auto saved = SaveBytes(*png, stamp, ".png", folder_);
      if (!saved) return FailPicture(&saved.error());
      last_saved_ = picture_path_ = *saved;
      phase_ = Phase::kPicturePause;
      left_ = kPicturePauseSeconds;
      return;
    }
    case Phase::kPicturePause:
      if ((left_ -= seconds) > 0) return;
      if (OldAndroid() && sv_.media) {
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
