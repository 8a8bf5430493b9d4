#pragma once
// The avatar screen's message dialog: asks before the reset and before leaving for the menu, asks
// whether to save on the way back to the scene screen, and confirms the answer. What the user
// accepts is carried out only once the dialog has shrunk away. The first answer counts: further
// taps and back presses while an answer is being carried out or the dialog is closing are
// ignored, so an accepted reset or exit is never lost and a save is never made twice.

#include <string_view>

#include "app/WindowController.h"
#include "avatar/AvatarDialog.h"
#include "platform/base/Result.h"
#include "platform/core/Node.h"
#include "platform/core/Trackable.h"

namespace pennywhim {

class AvatarDialogHost;

class AInfoController : public WindowController, public AvatarDialog {
 public:
  static constexpr int kWarningNone = -1;
  static constexpr int kWarningReset = 0;
  static constexpr int kWarningExit = 1;

  const char* TypeName() const override { return "AInfoController"; }
  void PublishCallbacks(pw::CallbackTable& table) override;
  pw::Status Configure(pw::FieldReader& reader);

  // Warning 0 (reset) or 1 (leave the game).
  void Warning(int iParam) override;
  // The save question on the way back to the scene screen.
  void GoScene() override;
  // 1 saves, anything else discards.
  void OnClickSaveAvatar(int iFlag);
  void OnClickWarning();
  // Cancel, OK and the back key.
  void OnClickClose() override;

  int iWarning() const { return iWarning_; }
  bool bGoScene() const { return bGoScene_; }
  // A save has been asked for and its outcome has not come back yet.
  bool saving() const { return saving_; }

  // Where the answers go; found among the screen's components when not set.
  void SetHost(AvatarDialogHost* host) { host_ = host; }

 protected:
  bool GetFlag() const override;
  void SetFlag(bool up) override;
  void OnHide() override;

 private:
  AvatarDialogHost* Host();
  void ShowButtons(bool okay, bool warning, bool save_choice);
  void SetMessage(std::string_view key);
  void SaveFinished(const pw::Status& status);

  pw::NodeRef GO_ButtonOkay, GO_ButtonAccept, GO_ButtonCancel, GO_ButtonDeleteAvatar, Txt_Info;
  AvatarDialogHost* host_ = nullptr;
  int iWarning_ = kWarningNone;
  bool bGoScene_ = false;
  bool answered_ = false;
  bool saving_ = false;
};

}  // namespace pennywhim
