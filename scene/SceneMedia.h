#pragma once
// The full-screen view's three flows: a PNG picture of the screen, a 4-second GIF movie and a
// screenshot handed to the share sheet. Where a file goes depends on the platform (MediaSaver);
// on Android 9 and older a picture is announced to the media scanner once written.
//
// Each flow is a small state machine advanced once per displayed frame. A notice of success is
// shown only when every step succeeded; any failed step ends the flow with the failure notice.
// A recorder that never reports back, or a capture that never arrives, ends the flow after a
// time-out so the full-screen view can always be left again.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/device/Device.h"
#include "platform/gif/GifRecorder.h"
#include "platform/image/Bitmap.h"
#include "platform/share/Share.h"
#include "scene/MediaSaver.h"
#include "platform/storage/WriteFailure.h"

namespace pennywhim {

class MediaPackage;
class PermissionCheck;

// What the flows show and play; the scene screen fills it.
class SceneMediaHost {
 public:
  virtual ~SceneMediaHost() = default;
  virtual void ShowMediaButtons(bool shown) = 0;  // picture, share, movie
  virtual void ShowFlash(bool shown) = 0;
  virtual void ShowRecording(bool shown, const std::string& text) = 0;
  virtual void SetProgressText(const std::string& text) = 0;
  virtual void ShowFullScreenCancel() = 0;
  virtual void PlayClick() = 0;
  virtual void PlayCamera() = 0;
  virtual void CompletePicture() = 0;
  virtual void CompleteMovie() = 0;
  virtual void FailPermission() = 0;
  virtual void FailSave() = 0;
  // A share written into a folder rather than handed to a share sheet (the desktop): where.
  virtual void CompleteShare(const std::string& folder) = 0;
  // A save that failed for a known reason: the notice says what happened (a full device, a
  // gallery folder that may not be written, a file where the album folder belongs).
  virtual void FailSaveBecause(pw::WriteFailure why) {
    (void)why;
    FailSave();
  }
  virtual std::string RecordingText() const = 0;
  virtual std::string ShareText() const = 0;
};

struct SceneMediaServices {
  pw::Platform platform = pw::Platform::kDesktop;
  int market = 0;
  int android_sdk = 0;
  MediaPackage* media = nullptr;
  PermissionCheck* bridge = nullptr;
  pw::Share* share = nullptr;
  pw::GifRecorder* recorder = nullptr;
  pw::GifFrameSource* frames = nullptr;
  // The whole screen as it is now (RGBA, top row first).
  std::function<pw::Result<pw::Bitmap>()> capture_screen;
  std::function<pw::LocalDateTime()> local_time;
  // The private data directory; its path up to "/Android" is the external storage root.
  std::filesystem::path data_dir;
};

class SceneMedia {
 public:
  static constexpr double kFlashSeconds = 0.05;
  static constexpr double kPicturePauseSeconds = 1.0;
  static constexpr double kShareWaitSeconds = 0.1;
  // Beyond the recording's own duration, how long the recorder may take to say it is done.
  static constexpr double kRecordGraceSeconds = 5.0;
  static constexpr double kSaveTimeoutSeconds = 60.0;
  static constexpr double kScreenshotTimeoutSeconds = 5.0;

  enum class Phase {
    kIdle,
    kPictureFlash,
    kPictureCapture,
    kPicturePause,
    kMovieRecording,
    kMovieSaving,
    kShareWait,
    kShareScreenshot,
  };

  SceneMedia(SceneMediaHost& host, SceneMediaServices services);
  ~SceneMedia();

  // The buttons, behind the permission gate (pictures and movies).
  void OnClickPicture();
  void OnClickMovie();
  void OnClickShare();
  void ProcessPicture();
  void ProcessMovie();
  void ProcessShare();

  // Once per displayed frame, with the real time since the last call.
  void Update(double seconds);

  bool bPicture() const { return bPicture_; }
  bool bMovie() const { return bMovie_; }
  Phase phase() const { return phase_; }
  // Where the last picture or movie went: a path, or the name handed to the plug-in.
  const std::string& last_saved() const { return last_saved_; }

  // "37 %" for 0.362: whole per cent, rounded up, within 0..100.
  static std::string ProgressText(float progress);
  // Whether the gallery permission must be asked for before pictures and movies.
  static bool NeedsPermission(int market, int android_sdk);

 private:
  void FinishPicture();
  void CallbackProcessMovie();
  void OnFileSaved(int job, const std::string& path);
  void OnScreenshotTakenDelegate(const pw::Share::Screenshot& png);
  // `why`: the failed save's error, when it was the save that failed.
  void FailPicture(const pw::Error* why = nullptr);
  void FailMovie(const pw::Error* why = nullptr);
  void FailSaveOf(const pw::Error* why);
  void EndShare(bool ok);
  std::string Stamp() const;

  SceneMediaHost& host_;
  SceneMediaServices sv_;
  MediaSaver saver_;
  Phase phase_ = Phase::kIdle;
  double left_ = 0;
  bool bPicture_ = false;
  bool bMovie_ = false;
  std::filesystem::path folder_;
  std::string movie_stamp_;
  std::string last_saved_;
  std::string picture_path_;
  int share_listener_ = 0;
  std::shared_ptr<bool> alive_;
};

}  // namespace pennywhim
