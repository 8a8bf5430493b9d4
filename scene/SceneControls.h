#pragma once
// The controls around the scene stage: the side menu and its six entries, the slide that hides
// and shows the category bar, the full-screen view with its picture, movie and share buttons,
// the delete-all, reset and studio questions through the message dialog, and the back key. It
// sits on the screen's root beside the SceneController, which keeps the stage, the tabs and the
// side buttons themselves.
//
// The back key acts only when no window is in the way: an open window (its flag raised, also
// while it shrinks) takes the key itself, so one press never closes a window and leaves the
// full-screen view at once. Then the side menu closes, else the full-screen view is left (not
// while a picture or movie is being made), else the screen is left.

#include <memory>
#include <string>

#include "app/PermissionCheck.h"
#include "app/SideMenu.h"
#include "platform/base/Result.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Trackable.h"
#include "platform/gif/GifRecorder.h"
#include "platform/share/Share.h"
#include "platform/tasks/Task.h"
#include "scene/SceneMedia.h"

namespace pw {
class FieldReader;
class GifFrameSource;
}  // namespace pw

namespace pennywhim {

class MediaPackage;
class SceneController;
class SInfoController;
class SoundsController;
class StageCapture;

class SceneControls : public pw::Behaviour, public SceneMediaHost {
 public:
  // The bar slide: 1 shown, 0 hidden, 2 moving down, 3 moving up.
  enum MenuClothes { kHidden = 0, kShown = 1, kMovingDown = 2, kMovingUp = 3 };
  static constexpr float iLocalMoveY = 300;
  static constexpr float kSlideSeconds = 0.3f;
  static constexpr double kSlideEndWait = 0.2;
  static constexpr int kSceneCountForStudio = 2;

  SceneControls();
  ~SceneControls() override;

  const char* TypeName() const override { return "SceneControls"; }
  void PublishCallbacks(pw::CallbackTable& table) override;
  pw::Status Configure(pw::FieldReader& reader);

  // User controls.
  void OnClickToggleMenu();
  void OnClickFullScreen();
  void OnClickFullScreenCancel();
  void OnClickDelete();
  void OnClickInit();
  void OnClickSaveLoad();
  void OnClickExit();
  void OnClickStudio();
  void OnClickPicture();
  void OnClickMovie();
  void OnClickShare();

  // Called by others: the save/load window when it has closed; the dialog's accepted answers.
  void ExitSaveLoad();
  void Init();
  void GoStudio();

  int iMenuClothes() const { return iMenuClothes_; }
  // Settings, tutorial and more apps; reset, save/load and leaving are the screen's own entries.
  SideMenu& side_menu() { return side_menu_; }
  bool bFullScreen() const { return bFullScreen_; }
  bool bPicture() const { return media_ && media_->bPicture(); }
  bool bMovie() const { return media_ && media_->bMovie(); }
  SceneMedia* media() const { return media_.get(); }
  SInfoController* SIC_Controller() const;
  PermissionCheck& PC_Android() { return PC_Android_; }
  pw::GifRecorder* recorder() const { return recorder_.get(); }
  pw::Share* share() const { return share_.get(); }
  // Saved scenes in "/Scene" (the save/load window's count once it exists).
  int SceneCount() const;

  // Seams for tests and device builds: replace the media package (before the screen starts)
  // or the platform facts the flows see.
  static void SetMediaPackageFactory(std::function<std::unique_ptr<MediaPackage>()> factory);

  // The share text for a language and edition: hashtag, then the store link on a line of its
  // own; the App Store link carries the language's storefront.
  // The App Store storefront of a language ("jp"); empty for the storefront-neutral link.
  static const char* AppStoreStorefront(int language);
  static std::string ShareText(int market, const std::string& hashtag,
                               const std::string& storefront, const std::string& google_play,
                               const std::string& app_store);

  // SceneMediaHost.
  void ShowMediaButtons(bool shown) override;
  void ShowFlash(bool shown) override;
  void ShowRecording(bool shown, const std::string& text) override;
  void SetProgressText(const std::string& text) override;
  void ShowFullScreenCancel() override;
  void PlayClick() override;
  void PlayCamera() override;
  void CompletePicture() override;
  void CompleteMovie() override;
  void FailPermission() override;
  void FailSave() override;
  void CompleteShare(const std::string& folder) override;
  void FailSaveBecause(pw::WriteFailure why) override;
  std::string RecordingText() const override;
  std::string ShareText() const override;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  SceneController* SC_Controller() const;
  SoundsController* SC_Sounds() const;
  void Slide(float dy, MenuClothes moving);
  void CallbackToggleMenu();
  pw::Task MenuMoveEnd();
  void SetSprite(const pw::NodeRef& node, const char* name);
  std::string Text(const char* key) const;
  void SetupMedia();
  void ShowFirstVisitTutorial();

  pw::NodeRef GO_MenuPanel, GO_SubMenu, Txt_Init, Txt_SaveLoad, Txt_Settings, Txt_Tutorial,
      Txt_MoreApps, Txt_Exit, GO_ButtonFullScreenCancel, GO_ButtonPicture, GO_ButtonShare,
      GO_ButtonMovie, GO_Flash, GO_RecordingBackground, GO_Recording, Txt_Recording, Txt_Progress,
      GO_WindowSetting, GO_WindowTutorial, GO_WindowMoreApps, GO_WindowInfo, GO_SaveLoad,
      GO_BannerAds, GO_ButtonMenu, GO_ButtonFullScreen, GO_ButtonMirror, GO_ButtonToggle,
      GO_ButtonDelete, GO_ButtonStudio, GO_TrashArea, GO_MenuCategory, GO_Category_Items;

  SideMenu side_menu_;
  int iMenuClothes_ = kShown;
  bool bFullScreen_ = false;

  PermissionCheck PC_Android_;
  std::unique_ptr<MediaPackage> media_package_;
  std::unique_ptr<pw::GifRecorder> recorder_;
  std::unique_ptr<StageCapture> frames_;
  std::unique_ptr<pw::Share> share_;
  std::unique_ptr<SceneMedia> media_;
};

}  // namespace pennywhim
