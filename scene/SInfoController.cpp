/*
 * Asks the scene screen's questions and shows its notices in one dialog, and holds the answer back
 * until the dialog has closed. The public methods build a Message (text key, suffix, sound,
 * buttons) and give it to Ask, which shows it or queues it while the dialog is closing. A click on
 * a confirming button only records the answer, in a flag or in iWarning_, and starts the close.
 * RunDeferred then turns what was recorded into calls on actions_, and last of all shows the next
 * queued message.
 */
#include "scene/SInfoController.h"

#include <utility>

#include "app/Localization.h"
#include "app/Singleton.h"
#include "app/SoundsController.h"
#include "app/TextRef.h"
#include "platform/core/Node.h"
#include "platform/screen/FieldReader.h"
#include "platform/share/HandOff.h"

namespace pennywhim {

namespace {

// The order must follow the values of Button: Configure stores entry b in buttons_[b], and With
// and ButtonShown index by the same values. A swapped pair would show the wrong button for a
// question.
constexpr std::array<const char*, SInfoController::kButtonCount> kButtonFields = {
    "GO_ButtonOkay",       "GO_ButtonAccept",    "GO_ButtonCancel",    "GO_ButtonDeleteAllItems",
    "GO_ButtonDeleteSave", "GO_ButtonOverwrite", "GO_ButtonAvatarAdd", "GO_ButtonAvatarDelete",
    "GO_ButtonAvatarEdit", "GO_ButtonStudio"};

}  // namespace

// Stops at the first reference that fails, before SetButtons is reached. What SetButtons gets are
// the addresses of the elements of buttons_, the same ones Show later passes on to choose the
// visible buttons, so these elements must stay where they are.
pw::Status SInfoController::Configure(pw::FieldReader& reader) {
  if (pw::Status st = ConfigureWindow(reader); !st) return st;
  if (pw::Status st = reader.NodeReference("Txt_Info", Txt_Info); !st) return st;
  std::vector<pw::NodeRef*> buttons;
  for (int b = 0; b < kButtonCount; ++b) {
    if (pw::Status st = reader.NodeReference(kButtonFields[b], buttons_[b]); !st) return st;
    buttons.push_back(&buttons_[b]);
  }
  SetButtons(std::move(buttons));
  return pw::Status::Ok();
}

// Each entry added here captures this, so the table must not call one after the controller is
// gone.
void SInfoController::PublishCallbacks(pw::CallbackTable& table) {
  InfoDialogController::PublishCallbacks(table);
  table.Add("OnClickWarning", [this] { OnClickWarning(); });
  table.Add("OnClickDeleteAllItems", [this] { OnClickDeleteAllItems(); });
  table.Add("OnClickDeleteSaveData", [this] { OnClickDeleteSaveData(); });
  table.Add("OnClickOverwrite", [this] { OnClickOverwrite(); });
  table.Add("OnClickAvatarAdd", [this] { OnClickAvatarAdd(); });
  table.Add("OnClickAvatarDelete", [this] { OnClickAvatarDelete(); });
  table.Add("OnClickAvatarEdit", [this] { OnClickAvatarEdit(); });
  table.Add("OnClickStudio", [this] { OnClickStudio(); });
}

// The market is tested first, so the SDK number counts only outside the App Store. With SDK 28 a
// movie gives "Pennywhim/Movies" and a picture "Pennywhim/Pictures"; from 29 on both give
// "Pictures". The split at 29 is the one MediaSaver uses and has to move with it. The leading line
// breaks are there because the result is used as a message's suffix.
std::string SInfoController::LocationLine(int iMarket, int iAndroidSDK, bool movie) {
  if (iMarket == kMarketAppStore) return "\n\nPennywhim";
  if (iAndroidSDK < 29) return movie ? "\n\nPennywhim/Movies" : "\n\nPennywhim/Pictures";
  return "\n\nPictures";
}

bool SInfoController::ButtonShown(Button b) const {
  return buttons_[b] && buttons_[b]->active_self();
}

void SInfoController::Ask(Message message) {
  // A message asked for while the dialog shrinks would be cut off by the hide step (or would
  // keep the closing dialog's answer from running): it waits for the dialog to close.
  if (shown() && closing()) {
    // Messages wait in the order they were asked for, and RunDeferred takes them from the front.
    // The sound waits too, since Show plays it.
    waiting_.push_back(std::move(message));
    return;
  }
  Show(message);
}

void SInfoController::Show(const Message& message) {
  if (SoundsController* sounds = SC_Sounds()) {
    if (message.sound == Sound::kClick) sounds->PlayClick();
    if (message.sound == Sound::kWarning) sounds->PlayWarning();
  }
  std::vector<pw::NodeRef*> shown;
  for (int b = 0; b < kButtonCount; ++b) {
    if (message.buttons[b]) shown.push_back(&buttons_[b]);
  }
  // A negative value means the message brings none, and the stored one stays as it was. Both are
  // kept in members because they are needed only in RunDeferred, when the message itself is gone.
  if (message.warning >= 0) iWarning_ = message.warning;
  if (message.clicked_index >= 0) iClickedIndex_ = message.clicked_index;
  if (OpenMessage(message.key, shown, message.suffix)) return;
  // Open already: the new message takes its place.
  if (pw::Node* panel = GO_Panel()) panel->SetActive(true);
  ShowMessage(message.key, shown, message.suffix);
}

namespace {

// Buttons not listed stay false, and Show leaves them out of the set it passes on.
std::array<bool, SInfoController::kButtonCount> With(
    std::initializer_list<SInfoController::Button> shown) {
  std::array<bool, SInfoController::kButtonCount> buttons{};
  for (auto b : shown) buttons[b] = true;
  return buttons;
}

}  // namespace

// 0 asks about a reset and leads to actions_.Init, 1 asks about leaving and leads to
// actions_.Exit; any other number asks nothing. The number travels in iWarning_ rather than in a
// flag of its own.
void SInfoController::Warning(int iParam) {
  if (iParam != 0 && iParam != 1) return;
  Message m{iParam == 0 ? "scene_info_reset" : "scene_info_leave", "", Sound::kClick,
            With({kAccept, kCancel})};
  m.warning = iParam;
  Ask(std::move(m));
}

void SInfoController::LimitAvatarMaxcount(int iMaxCount) {
  Ask({"scene_info_avatar_limit", std::to_string(iMaxCount), Sound::kWarning, With({kOkay})});
}

void SInfoController::LimitItemMaxcount(int iMaxCount) {
  Ask({"scene_info_item_limit", std::to_string(iMaxCount), Sound::kWarning, With({kOkay})});
}

// The number only picks the text, from "scene_info_delete_all_0" to "scene_info_delete_all_5". It
// is not stored, and actions_.DeleteAllItems gets no argument, so the receiver has to know by
// itself what is to be deleted.
void SInfoController::DeleteAllItems(int iParam) {
  if (iParam < 0 || iParam > 5) return;
  Ask({"scene_info_delete_all_" + std::to_string(iParam), "", Sound::kNone,
       With({kDeleteAllItems, kCancel})});
}

// The questions of leaving the screen warn of the stage's loss only when there is something to
// lose.
void SInfoController::AvatarAdd(bool bStageUnsaved) {
  Ask({bStageUnsaved ? "scene_info_avatar_add" : "scene_info_avatar_add_ask", "", Sound::kNone,
       With({kAvatarAdd, kCancel})});
}

void SInfoController::AvatarAddFull() {
  Ask({"scene_info_avatar_add_full", "", Sound::kWarning, With({kOkay})});
}

void SInfoController::AvatarFileError() {
  Ask({"scene_info_avatar_file_error", "", Sound::kWarning, With({kOkay})});
}

// A copy that found no room shares its text, "scene_info_copy_full", with SceneCopy, so a change
// of that text must suit avatars and scenes alike.
void SInfoController::AvatarCopy(bool bSuccess) {
  Ask({bSuccess ? "scene_info_avatar_copy_ok" : "scene_info_copy_full", "",
       bSuccess ? Sound::kNone : Sound::kWarning, With({kOkay})});
}

void SInfoController::AvatarDelete() {
  Ask({"scene_info_avatar_delete", "", Sound::kNone, With({kAvatarDelete, kCancel})});
}

void SInfoController::AvatarEdit(bool bStageUnsaved) {
  Ask({bStageUnsaved ? "scene_info_avatar_edit" : "scene_info_avatar_edit_ask", "", Sound::kNone,
       With({kAvatarEdit, kCancel})});
}

void SInfoController::SceneAddFull() {
  Ask({"scene_info_scene_add_full", "", Sound::kWarning, With({kOkay})});
}

void SInfoController::SceneCaptureError() {
  Ask({"scene_info_scene_capture_error", "", Sound::kWarning, With({kOkay})});
}

void SInfoController::SceneTitleError() {
  Ask({"scene_info_scene_title_error", "", Sound::kWarning, With({kOkay})});
}

void SInfoController::SceneListError() {
  Ask({"scene_info_scene_list_error", "", Sound::kWarning, With({kOkay})});
}

// iParam must be zero or more: Show ignores a negative index, and the answer would then apply to
// the index of an earlier question. SaveOverwrite keeps its index in the same member and has the
// same need.
void SInfoController::SceneDelete(int iParam) {
  Message m{"scene_info_scene_delete", "", Sound::kNone, With({kDeleteSave, kCancel})};
  m.clicked_index = iParam;
  Ask(std::move(m));
}

void SInfoController::SaveOverwrite(int iParam) {
  Message m{"scene_info_overwrite", "", Sound::kNone, With({kOverwrite, kCancel})};
  m.clicked_index = iParam;
  Ask(std::move(m));
}

void SInfoController::SceneCopy(bool bSuccess) {
  Ask({bSuccess ? "scene_info_scene_copy_ok" : "scene_info_copy_full", "",
       bSuccess ? Sound::kNone : Sound::kWarning, With({kOkay})});
}

void SInfoController::FailStudio() {
  Ask({"scene_info_fail_studio", "", Sound::kWarning, With({kOkay})});
}

void SInfoController::GoStudio(bool bStageUnsaved) {
  Ask({bStageUnsaved ? "scene_info_go_studio" : "scene_info_go_studio_ask", "", Sound::kNone,
       With({kStudio, kCancel})});
}

void SInfoController::CompletePicture() {
  // A downloaded picture has no album or folder to name, so the message goes out without a
  // location line.
  if (pw::KeepWay() == pw::HandOffWay::Download) {
    Ask({"kept_picture_downloaded", "", Sound::kClick, With({kOkay})});
    return;
  }
  const Singleton* s = S_Singleton();
  // Without a Singleton the market is kMarket and the SDK 0, which makes LocationLine name the
  // folder used below 29 unless that market is the App Store.
  const int market = s ? s->GetMarket() : kMarket;
  const int sdk = s ? s->GetAndroidSDK() : 0;
  Ask({market == kMarketAppStore ? "scene_info_picture_album" : "scene_info_picture_folder",
       LocationLine(market, sdk, false), Sound::kClick, With({kOkay})});
}

void SInfoController::CompleteMovie() {
  if (pw::KeepWay() == pw::HandOffWay::Download) {
    Ask({"kept_gif_downloaded", "", Sound::kClick, With({kOkay})});
    return;
  }
  const Singleton* s = S_Singleton();
  const int market = s ? s->GetMarket() : kMarket;
  const int sdk = s ? s->GetAndroidSDK() : 0;
  Ask({market == kMarketAppStore ? "scene_info_movie_album" : "scene_info_movie_folder",
       LocationLine(market, sdk, true), Sound::kClick, With({kOkay})});
}

void SInfoController::FailPermission() {
  Ask({"scene_info_fail_permission", "", Sound::kWarning, With({kOkay})});
}

void SInfoController::FailSave() {
  Ask({"scene_info_fail_save", "", Sound::kWarning, With({kOkay})});
}

// The folder is told only when the share ended in one; for the share sheet and a download it goes
// unused.
void SInfoController::CompleteShare(const std::string& folder) {
  switch (pw::LastShareWay()) {
    case pw::HandOffWay::ShareSheet:
      Ask({"shared_in_sheet", "", Sound::kClick, With({kOkay})});
      return;
    case pw::HandOffWay::Download:
      Ask({"shared_downloaded", "", Sound::kClick, With({kOkay})});
      return;
    case pw::HandOffWay::Folder:
      break;
  }
  Ask({"share_desktop_folder", "\n\n" + folder, Sound::kClick, With({kOkay})});
}

void SInfoController::FailSave(pw::WriteFailure why) {
  switch (why) {
    case pw::WriteFailure::ReadOnly:
      Ask({"scene_info_fail_read_only", "", Sound::kWarning, With({kOkay})});
      return;
    case pw::WriteFailure::NotAFolder:
      Ask({"scene_info_fail_album", "", Sound::kWarning, With({kOkay})});
      return;
    case pw::WriteFailure::NoSpace:
    case pw::WriteFailure::Other:
      break;
  }
  // Running out of space has no text of its own and gets the general one. This calls the overload
  // without a parameter, so it does not recurse.
  FailSave();
}

void SInfoController::SceneReadOnly() {
  Ask({"scene_info_scene_read_only", "", Sound::kWarning, With({kOkay})});
}

// Unlike Accept, this leaves iWarning_ set, because that number is the recorded answer RunDeferred
// looks for.
void SInfoController::OnClickWarning() {
  if (!TakeAnswer()) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  StartClose();
}

// Records a yes by raising the flag; the action itself waits for RunDeferred. Only the music stops
// at once, through the host's StopMusic when one is installed and otherwise through the Singleton.
// A click that TakeAnswer refuses changes nothing.
void SInfoController::Accept(bool& flag, bool stop_music) {
  if (!TakeAnswer()) return;
  if (stop_music) {
    if (actions_.StopMusic) {
      actions_.StopMusic();
    } else if (Singleton* s = S_Singleton(); s && s->IsPlayMusic()) {
      s->StopMusic();
    }
  }
  flag = true;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  // Forgets a warning number left from an earlier message; otherwise RunDeferred would also run
  // Init or Exit along with this answer.
  iWarning_ = -1;
  StartClose();
}

void SInfoController::OnClickDeleteAllItems() { Accept(bDeleteAllItem, false); }
void SInfoController::OnClickDeleteSaveData() { Accept(bDeleteSave, false); }
void SInfoController::OnClickOverwrite() { Accept(bOverWrite, false); }
void SInfoController::OnClickAvatarDelete() { Accept(bAvatarDelete, false); }
// The three answers that lead away from the scene, adding or editing an avatar and going to the
// studio, are the ones that stop the music.
void SInfoController::OnClickAvatarAdd() { Accept(bAvatarAdd, true); }
void SInfoController::OnClickAvatarEdit() { Accept(bAvatarEdit, true); }
void SInfoController::OnClickStudio() { Accept(bGoStudio, true); }

void SInfoController::RunDeferred() {
  // Taken and reset in one step, before Exit or Init can run, so neither is repeated by a later
  // close.
  const int warning = std::exchange(iWarning_, -1);
  if (warning == 1 && actions_.Exit) actions_.Exit();
  if (warning == 0 && actions_.Init) actions_.Init();
  // Each flag is cleared before its action runs, so an action that opens the dialog again (or
  // a reentrant hide) can never run it twice.
  if (std::exchange(bDeleteAllItem, false) && actions_.DeleteAllItems) actions_.DeleteAllItems();
  if (std::exchange(bDeleteSave, false) && actions_.SceneDelete)
    actions_.SceneDelete(iClickedIndex_);
  if (std::exchange(bOverWrite, false) && actions_.SaveData) actions_.SaveData(iClickedIndex_, 1);
  // Both flags are cleared before they are tested. With the two exchanges inside the "||", a set
  // add flag would skip the second one and leave the edit flag standing for the next close.
  const bool add = std::exchange(bAvatarAdd, false);
  const bool edit = std::exchange(bAvatarEdit, false);
  if ((add || edit) && actions_.AvatarAddEdit) actions_.AvatarAddEdit();
  if (std::exchange(bAvatarDelete, false) && actions_.AvatarDelete) actions_.AvatarDelete();
  if (std::exchange(bGoStudio, false) && actions_.GoStudio) actions_.GoStudio();
  // Queued messages come after the actions and one per close; the rest wait until this one is
  // closed in turn. Nothing is shown once the controller has no node.
  if (!waiting_.empty() && node()) {
    // Moved out before the pop, which destroys the front element; a reference to it would dangle
    // in Show.
    Message next = std::move(waiting_.front());
    waiting_.pop_front();
    Show(next);
  }
}

}  // namespace pennywhim
