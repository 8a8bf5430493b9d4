/*
 * Asks the avatar screen's questions and holds back what an answer sets off. Warning and GoScene
 * open the dialog with a message and its buttons; iWarning_ and bGoScene_ remember what is
 * pending, and RunDeferred passes it to the AvatarDialogHost. A save is the exception: it goes to
 * the host while the dialog is still up, and SaveFinished turns its outcome into the next message.
 */
#include "avatar/AInfoController.h"

#include "app/SoundsController.h"
#include "avatar/AvatarDialogHost.h"
#include "platform/screen/FieldReader.h"

namespace pennywhim {

pw::Status AInfoController::Configure(pw::FieldReader& reader) {
  if (pw::Status st = reader.OnlyKnown({"GO_Panel", "GO_ButtonOkay", "GO_ButtonAccept",
                                        "GO_ButtonCancel", "GO_ButtonDeleteAvatar", "Txt_Info"});
      !st) {
    return st;
  }
  // The whole list is evaluated before the loop starts, so each reference is read even after a
  // failure; the first error in list order is returned.
  for (pw::Status st :
       {ConfigureWindow(reader), reader.NodeReference("GO_ButtonOkay", GO_ButtonOkay),
        reader.NodeReference("GO_ButtonAccept", GO_ButtonAccept),
        reader.NodeReference("GO_ButtonCancel", GO_ButtonCancel),
        reader.NodeReference("GO_ButtonDeleteAvatar", GO_ButtonDeleteAvatar),
        reader.NodeReference("Txt_Info", Txt_Info)}) {
    if (!st) return st;
  }
  return pw::Status::Ok();
}

void AInfoController::PublishCallbacks(pw::CallbackTable& table) {
  InfoDialogController::PublishCallbacks(table);
  table.AddInt("OnClickSaveAvatar", [this](int flag) { OnClickSaveAvatar(flag); });
  table.Add("OnClickWarning", [this] { OnClickWarning(); });
}

void AInfoController::Awake() {
  InfoDialogController::Awake();
  SetButtons({&GO_ButtonOkay, &GO_ButtonAccept, &GO_ButtonCancel, &GO_ButtonDeleteAvatar});
}

// The nearest host wins, searching from this node upwards. A find is cached, a miss is not, so a
// later call searches again.
AvatarDialogHost* AInfoController::Host() {
  if (host_) return host_;
  for (pw::Node* n = node(); n; n = n->parent()) {
    for (const auto& component : n->components()) {
      if (auto* host = dynamic_cast<AvatarDialogHost*>(component.get())) return host_ = host;
    }
  }
  return nullptr;
}

void AInfoController::Warning(int iParam) {
  if (shown()) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  // Any value but 1 asks about the reset: 7 becomes 0.
  const int warning = iParam == kWarningExit ? kWarningExit : kWarningReset;
  OpenMessage(warning == kWarningExit ? "avatar_info_exit" : "avatar_info_reset",
              {&GO_ButtonAccept, &GO_ButtonCancel});
  iWarning_ = warning;
}

void AInfoController::GoScene() {
  // No sound: the screen's own button has clicked already.
  if (!OpenMessage("avatar_info_save", {&GO_ButtonDeleteAvatar})) return;
  iWarning_ = kWarningNone;
  bGoScene_ = false;
}

void AInfoController::OnClickSaveAvatar(int iFlag) {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  if (!TakeAnswer()) return;
  if (iFlag != 1) {
    bGoScene_ = true;
    ShowMessage("avatar_info_not_kept", {&GO_ButtonOkay});
    return;
  }
  // Until the write has answered no button shows: nothing can close the dialog meanwhile.
  ShowMessage("avatar_info_save", {});
  AvatarDialogHost* host = Host();
  if (!host) {
    SaveFinished(pw::MakeError("no avatar screen to save"));
    return;
  }
  // Raised before the call: if the host answered at once, raising it afterwards would leave the
  // dialog busy for good.
  SetBusy(true);
  host->SaveData([self = pw::Ref<AInfoController>(this)](pw::Status status) {
    if (self) self->SaveFinished(status);
  });
}

void AInfoController::SaveFinished(const pw::Status& status) {
  SetBusy(false);
  // Only a written record is confirmed; after a failure the child stays here with the avatar
  // as it is, and can answer again.
  bGoScene_ = status.ok();
  ShowMessage(status.ok() ? "avatar_info_saved" : "avatar_info_save_failed", {&GO_ButtonOkay});
}

void AInfoController::OnClickWarning() {
  if (!TakeAnswer()) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  StartClose();
}

void AInfoController::RunDeferred() {
  // Copied and cleared before the host is called, so a question opened from there starts clean and
  // no action runs twice.
  const int warning = iWarning_;
  const bool go_scene = bGoScene_;
  iWarning_ = kWarningNone;
  bGoScene_ = false;
  AvatarDialogHost* host = Host();
  if (!host) return;
  if (warning == kWarningExit) {
    host->Exit();
  } else if (warning == kWarningReset) {
    host->Init();
  }
  if (go_scene) host->GoScene();
}

}  // namespace pennywhim
