#pragma once
// The scene screen's save/load window: the list of saved scenes (built as the screen is entered,
// also while the window is hidden: the studio's gate counts the scenes), save as new, and per
// slot load, overwrite, copy, title and delete. It sits on the screen's root beside the scene
// composer; the work is SceneSaveLoad's, the questions and notices the scene message dialog's.
//
// Layout fields: GO_SaveLoad (the window body, with a SaveLoadWindow), SR_SaveLoad (the strip's
// scroll view), GO_Content (its content node), GO_WindowInfo (the message dialog's window),
// GO_Stage and GO_CanvasBackground (what the thumbnail shows: every other child of the screen's
// root is left out of it), Txt_Title, Txt_SceneAdd (captions).

#include <memory>

#include "app/StoresListener.h"
#include "library/SceneSaveLoad.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Trackable.h"

namespace pw {
class FieldReader;
}

namespace pennywhim {

class SceneController;
class SInfoController;

class SSaveLoadController : public pw::Behaviour, public StoresListener {
 public:
  SSaveLoadController();
  ~SSaveLoadController() override;

  static constexpr int iMaxAvatarCount = 20;
  static constexpr int iMaxItemCount = 100;
  static constexpr int iCapturedWidth = 296;
  static constexpr int iCapturedHeight = 296;

  const char* TypeName() const override { return "SSaveLoadController"; }
  void PublishCallbacks(pw::CallbackTable& table) override;
  pw::Status Configure(pw::FieldReader& reader);

  // Controls of the window.
  void OnClickSceneAdd();
  void OnClickSaveLoadExit();
  void OnClickScrollReset();
  void ScrollViewChanged();
  // Controls of slot n.
  void OnClickSceneLoad(int n);
  void OnClickSceneOverwrite(int n);
  void OnClickSceneCopy(int n);
  void OnClickSceneDelete(int n);
  void CallbackEnterTitle(int n, const std::string& sText);
  // The dialog's accepts.
  void SceneDelete(int iCurrentIndex);
  void SaveData(int iCurrentSceneData, int iFlag);

  void InitSaveLoad();
  // A restore changed the stores: the list is built again at once.
  void OnStoresRestored() override;
  int GetSceneCount() const;
  // The screen's picture as the thumbnail is taken from (RGB, rows bottom first).
  pw::Result<pw::Bitmap> CaptureScreen() const;
  // Where the stage and its placed things lie in that picture: the thumbnail is cut around them.
  StageFraming Framing() const;

  SceneSaveLoad* library() const { return library_.get(); }
  SceneSlots* slots() const { return slots_.get(); }
  // The data directory the window writes to (tests make its writes fail).
  pw::Storage* storage() const { return storage_.get(); }
  // Lists in use instead of the window's own (before the screen starts).
  void SetSlots(std::unique_ptr<SceneSlots> slots) { slots_ = std::move(slots); }

 protected:
  void Start() override;

 private:
  SceneController* SC_Controller() const;
  SInfoController* SIC_Controller() const;
  void SetCaptions();
  std::unique_ptr<SceneSlots> MakeSlots();

  pw::NodeRef GO_SaveLoad, SR_SaveLoad, GO_Content, GO_WindowInfo, GO_Stage, GO_CanvasBackground,
      Txt_Title, Txt_SceneAdd;
  std::unique_ptr<SceneLibraryMessages> messages_;
  std::unique_ptr<SceneSlots> slots_;
  std::unique_ptr<pw::Storage> storage_;
  std::unique_ptr<SceneSaveLoad> library_;
};

}  // namespace pennywhim
