#pragma once
// The avatar screen's message dialog: asks before the reset and before leaving for the menu, asks
// whether to save on the way back to the scene screen, and confirms the answer; a save is
// confirmed only once the record is written, and a failed one says so and stays on the screen.
// The reset, the exit and the way back run once the dialog has shrunk away.

#include "app/InfoDialogController.h"
#include "avatar/AvatarDialog.h"
#include "platform/base/Result.h"

namespace pennywhim {

class AvatarDialogHost;

class AInfoController : public InfoDialogController, public AvatarDialog {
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

  int iWarning() const { return iWarning_; }
  bool bGoScene() const { return bGoScene_; }
  // A save has been asked for and its outcome has not come back yet.
  bool saving() const { return busy(); }

  // Where the answers go; found among the screen's components when not set.
  void SetHost(AvatarDialogHost* host) { host_ = host; }

 protected:
  void Awake() override;
  void ClearDeferred() override { iWarning_ = kWarningNone; }
  void RunDeferred() override;

 private:
  AvatarDialogHost* Host();
  void SaveFinished(const pw::Status& status);

  pw::NodeRef GO_ButtonOkay, GO_ButtonAccept, GO_ButtonCancel, GO_ButtonDeleteAvatar;
  AvatarDialogHost* host_ = nullptr;
  int iWarning_ = kWarningNone;
  bool bGoScene_ = false;
};

}  // namespace pennywhim
