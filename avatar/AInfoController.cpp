#include "avatar/AInfoController.h"

#include "app/Localization.h"
#include "app/Singleton.h"
#include "app/SoundsController.h"
#include "app/TextRef.h"
#include "avatar/AvatarDialogHost.h"
#include "platform/screen/FieldReader.h"

namespace pennywhim {

pw::Status AInfoController::Configure(pw::FieldReader& reader) {
  if (pw::Status st = reader.OnlyKnown({"GO_Panel", "GO_ButtonOkay", "GO_ButtonAccept",
                                        "GO_ButtonCancel", "GO_ButtonDeleteAvatar", "Txt_Info"});
      !st) {
    return st;
  }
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
  WindowController::PublishCallbacks(table);
  table.AddInt("OnClickSaveAvatar", [this](int flag) { OnClickSaveAvatar(flag); });
  table.Add("OnClickWarning", [this] { OnClickWarning(); });
}

bool AInfoController::GetFlag() const { return S_Singleton() && S_Singleton()->GetShowInfoPopup(); }

void AInfoController::SetFlag(bool up) {
  if (S_Singleton()) S_Singleton()->SetShowInfoPopup(up);
}

AvatarDialogHost* AInfoController::Host() {
  if (host_) return host_;
  for (pw::Node* n = node(); n; n = n->parent()) {
    for (const auto& component : n->components()) {
      if (auto* host = dynamic_cast<AvatarDialogHost*>(component.get())) return host_ = host;
    }
  }
  return nullptr;
}

void AInfoController::ShowButtons(bool okay, bool warning, bool save_choice) {
  if (GO_ButtonOkay) GO_ButtonOkay->SetActive(okay);
  if (GO_ButtonAccept) GO_ButtonAccept->SetActive(warning);
  if (GO_ButtonCancel) GO_ButtonCancel->SetActive(warning);
  if (GO_ButtonDeleteAvatar) GO_ButtonDeleteAvatar->SetActive(save_choice);
}

void AInfoController::SetMessage(std::string_view key) {
  Singleton* s = S_Singleton();
  if (!s || !s->services_of_app().texts) return;
  SetText(Txt_Info, s->services_of_app().texts->Get(s->GetLanguage(), key));
}

void AInfoController::Warning(int iParam) {
  if (shown()) return;  // one message at a time
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  Open();
  ShowButtons(false, true, false);
  iWarning_ = iParam == kWarningExit ? kWarningExit : kWarningReset;
  answered_ = false;
  SetMessage(iWarning_ == kWarningExit ? "avatar_info_exit" : "avatar_info_reset");
}

void AInfoController::GoScene() {
  if (shown()) return;
  Open();
  ShowButtons(false, false, true);
  iWarning_ = kWarningNone;
  bGoScene_ = false;
  answered_ = false;
  SetMessage("avatar_info_save");
}

void AInfoController::OnClickSaveAvatar(int iFlag) {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  if (!shown() || closing() || answered_) return;
  answered_ = true;
  ShowButtons(false, false, false);
  if (iFlag == 1) {
    AvatarDialogHost* host = Host();
    if (!host) {
      SaveFinished(pw::MakeError("no avatar screen to save"));
      return;
    }
    saving_ = true;
    host->SaveData([self = pw::Ref<AInfoController>(this)](pw::Status status) {
      if (self) self->SaveFinished(status);
    });
    return;
  }
  bGoScene_ = true;
  ShowButtons(true, false, false);
  SetMessage("avatar_info_deleted");
}

void AInfoController::SaveFinished(const pw::Status& status) {
  saving_ = false;
  // Only a written record is confirmed; after a failure the child stays here with the avatar
  // as it is, and can answer again.
  bGoScene_ = status.ok();
  ShowButtons(true, false, false);
  SetMessage(status.ok() ? "avatar_info_saved" : "avatar_info_save_failed");
}

void AInfoController::OnClickWarning() {
  if (!shown() || closing()) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  StartClose();
}

void AInfoController::OnClickClose() {
  // While closing the accepted action stands; while saving the outcome is still to be shown.
  if (!shown() || closing() || saving_) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  iWarning_ = kWarningNone;
  StartClose();
}

void AInfoController::OnHide() {
  ShowButtons(false, false, false);
  const int warning = iWarning_;
  const bool go_scene = bGoScene_;
  iWarning_ = kWarningNone;
  bGoScene_ = false;
  answered_ = false;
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
