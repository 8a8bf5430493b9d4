/*
 * Shows the studio's questions and notices in one reusable window and carries out the accepted
 * answer after that window has gone. The message methods pass a text key and the button groups to
 * switch on to Show, which opens the window or rewrites the one already up. The accepting buttons
 * set a request flag and close; OnHide then hides the groups, clears the flags and calls the
 * studio or the editor. Since Show only switches groups on, a message that replaces another in the
 * open window needs the old groups switched off first.
 */
#include "studio/MInfoController.h"

#include "app/Localization.h"
#include "app/Singleton.h"
#include "app/SoundsController.h"
#include "app/TextRef.h"
#include "platform/base/NoSpace.h"
#include "platform/core/Node.h"
#include "platform/screen/FieldReader.h"
#include "platform/share/HandOff.h"
#include "studio/EditController.h"
#include "studio/StudioController.h"

namespace pennywhim {

namespace {
// Indexed by Group, so the order here must match the enum: kDeleteFrame is 6 and entry 6 is
// GO_ButtonDeleteFrame. Swapped entries would still configure without an error but show the wrong
// buttons.
constexpr const char* kGroupNames[] = {"GO_ButtonOkay",        "GO_ButtonCancel",
                                       "GO_ButtonScene",       "GO_ButtonMain",
                                       "GO_ButtonDeleteMovie", "GO_ButtonDeleteMovieFile",
                                       "GO_ButtonDeleteFrame", "GO_ButtonShareGif"};
}  // namespace

pw::Status MInfoController::Configure(pw::FieldReader& reader) {
  if (pw::Status st = reader.OnlyKnown(
          {"GO_Panel", "Txt_Info", "SC_Controller", "E_Controller", "GO_ButtonOkay",
           "GO_ButtonCancel", "GO_ButtonScene", "GO_ButtonMain", "GO_ButtonDeleteMovie",
           "GO_ButtonDeleteMovieFile", "GO_ButtonDeleteFrame", "GO_ButtonShareGif"});
      !st) {
    return st;
  }
  if (pw::Status st = ConfigureWindow(reader); !st) return st;
  if (pw::Status st = reader.NodeReference("Txt_Info", Txt_Info); !st) return st;
  if (pw::Status st = reader.NodeReference("SC_Controller", studio_node_); !st) return st;
  if (pw::Status st = reader.NodeReference("E_Controller", editor_node_); !st) return st;
  for (int g = 0; g < kGroupCount; ++g) {
    if (pw::Status st = reader.NodeReference(kGroupNames[g], groups_[g]); !st) return st;
  }
  return pw::Status::Ok();
}

void MInfoController::PublishCallbacks(pw::CallbackTable& table) {
  WindowController::PublishCallbacks(table);
  table.AddInt("OnClickSaveMovie", [this](int flag) { OnClickSaveMovie(flag); });
  table.Add("OnClickScene", [this] { OnClickScene(); });
  table.Add("OnClickMain", [this] { OnClickMain(); });
  table.Add("OnClickDeleteMovie", [this] { OnClickDeleteMovie(); });
  table.Add("OnClickDeleteFrame", [this] { OnClickDeleteFrame(); });
  table.Add("OnClickShareGif", [this] { OnClickShareGif(); });
}

// A configured node wins, and the ancestors are then not searched. Otherwise the nearest
// StudioController above this node is returned, or null past the root, so callers have to check.
StudioController* MInfoController::SC_Controller() const {
  if (studio_node_) return studio_node_->GetComponent<StudioController>();
  // Mounted from its own template inside the studio screen: the screen is an ancestor.
  for (pw::Node* n = node()->parent(); n; n = n->parent()) {
    if (auto* studio = n->GetComponent<StudioController>()) return studio;
  }
  return nullptr;
}

// Without a node of its own the editor is reached through the studio; the result is null when
// there is no studio either.
EditController* MInfoController::E_Controller() const {
  if (editor_node_) return editor_node_->GetComponent<EditController>();
  StudioController* studio = SC_Controller();
  return studio ? studio->editor() : nullptr;
}

bool MInfoController::GetFlag() const { return S_Singleton() && S_Singleton()->GetShowInfoPopup(); }

void MInfoController::SetFlag(bool up) {
  if (S_Singleton()) S_Singleton()->SetShowInfoPopup(up);
}

// Without the Singleton or its texts the key itself is returned, so the dialog shows a raw key
// such as studio_saved rather than nothing.
std::string MInfoController::Text(const std::string& key) const {
  Singleton* s = S_Singleton();
  if (!s || !s->services_of_app().texts) return key;
  return s->services_of_app().texts->Get(s->GetLanguage(), key);
}

void MInfoController::ShowGroup(Group g, bool on) {
  if (groups_[g]) groups_[g]->SetActive(on);
}

void MInfoController::Show(const std::string& key, std::initializer_list<Group> groups,
                           const std::string& suffix) {
  // Makes BackKeyCloses answer false until Update clears it.
  asked_this_frame_ = true;
  text_ = Text(key) + suffix;
  SetText(Txt_Info, text_);
  for (Group g : groups) ShowGroup(g, true);
  // A window that is already closing counts as not open and is opened again. One that is fully up
  // only gets its new text and groups, with the flag set once more.
  if (!shown() || closing()) {
    Open();
  } else {
    SetFlag(true);
  }
}

// The kDeleteMovie group belongs to this question about leaving the editor; deleting a stored
// movie uses kDeleteMovieFile instead.
void MInfoController::GoStudio() { Show("studio_go_studio", {kDeleteMovie}); }

// Answers the GoStudio question inside the same window. With 1 the movie is saved first; too few
// frames, a missing editor or a failed save turns the question into an error and leaves bGoStudio
// unset, so the editor stays open. With another value nothing is saved. On success bGoStudio makes
// OnHide close the editor once the notice is dismissed.
void MInfoController::OnClickSaveMovie(int iFlag) {
  EditController* editor = E_Controller();
  if (iFlag == 1) {
    if (!editor || editor->GetFrameCount() < 2) {
      ShowGroup(kDeleteMovie, false);
      FrameCountError();
      return;
    }
    if (pw::Status saved = editor->SaveData(); !saved) {
      ShowGroup(kDeleteMovie, false);
      MovieSaveFailed(pw::IsNoSpaceLeft(saved.error()));
      return;
    }
  }
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  // The question's buttons go before the notice adds Okay, as Show would leave both groups
  // visible.
  ShowGroup(kDeleteMovie, false);
  bGoStudio = true;
  Show(iFlag == 1 ? "studio_saved" : "studio_deleted", {kOkay});
}

void MInfoController::FrameCountError() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayWarning();
  Show("studio_frame_count", {kOkay});
}

void MInfoController::LimitFrameMaxcount(int iMaxCount) {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayWarning();
  // The number is appended after the translated text, so a limit of 30 ends the message with 30.
  Show("studio_frame_limit", {kOkay}, std::to_string(iMaxCount));
}

void MInfoController::SceneFileError() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayWarning();
  Show("studio_scene_error", {kOkay});
}

void MInfoController::FrameCopy(bool bSuccess) {
  if (!bSuccess) {
    if (SoundsController* sounds = SC_Sounds()) sounds->PlayWarning();
  }
  Show(bSuccess ? "studio_frame_copied" : "studio_no_space_copy", {kOkay});
}

void MInfoController::DeleteFrame(int iIndex) {
  // Kept zero-based for FrameDelete while the text counts from one: index 4 is asked about as
  // frame 5.
  iClickedIndex_ = iIndex;
  Show("studio_delete_frame", {kDeleteFrame, kCancel}, std::to_string(iIndex + 1));
}

void MInfoController::MovieFileError() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayWarning();
  Show("studio_movie_error", {kOkay});
}

void MInfoController::MicrophoneWhy() {
  bAskMicrophone = true;
  Show("studio_mic_why", {kOkay});
}

void MInfoController::MicrophoneRefused() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayWarning();
  Show("studio_mic_refused", {kOkay});
}

void MInfoController::MovieAddFull() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayWarning();
  Show("studio_movie_full", {kOkay});
}

void MInfoController::MovieCopy(bool bSuccess) {
  if (!bSuccess) {
    if (SoundsController* sounds = SC_Sounds()) sounds->PlayWarning();
  }
  Show(bSuccess ? "studio_movie_copied" : "studio_no_space_copy", {kOkay});
}

void MInfoController::MovieDelete(int iParam) {
  // Shares iClickedIndex_ with DeleteFrame; the flag set by the pressed button decides in OnHide
  // whether the number means a frame or a movie.
  iClickedIndex_ = iParam;
  Show("studio_movie_delete", {kDeleteMovieFile, kCancel});
}

void MInfoController::GoMain() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  Show("studio_go_main", {kMain, kCancel});
}

void MInfoController::GoScene() { Show("studio_go_scene", {kScene, kCancel}); }

void MInfoController::MovieSaveFailed(bool disk_full) {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayWarning();
  Show(disk_full ? "studio_save_disk_full" : "studio_save_failed", {kOkay});
}

void MInfoController::MovieReadBackFailed() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayWarning();
  Show("studio_read_back_failed", {kOkay});
}

void MInfoController::GifSaved() {
  // Chooses what the share button will hand over. OnHide does not reset this field, so it holds
  // until the next GifSaved or VideoSaved.
  share_video_ = false;
  Show(pw::KeepWay() == pw::HandOffWay::Download ? "studio_gif_downloaded" : "studio_gif_saved",
       {kShareGif});
}

void MInfoController::VideoSaved() {
  share_video_ = true;
  Show("studio_video_saved", {kShareGif});
}

void MInfoController::VideoFailed(bool disk_full) {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayWarning();
  Show(disk_full ? "studio_video_disk_full" : "studio_video_failed", {kOkay});
}

void MInfoController::VideoShareFailed() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayWarning();
  Show("studio_video_share_failed", {kOkay});
}

void MInfoController::GifFailed() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayWarning();
  Show("studio_gif_failed", {kOkay});
}

void MInfoController::GifNoPermission() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayWarning();
  Show("studio_gif_permission", {kOkay});
}

void MInfoController::GifShareFailed() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayWarning();
  Show("studio_gif_share_failed", {kOkay});
}

// The wording follows the way the last share went out. The folder case leaves the switch to reach
// the last line, since its message adds the path below a blank line.
void MInfoController::GifShared(const std::string& folder) {
  switch (pw::LastShareWay()) {
    case pw::HandOffWay::ShareSheet:
      Show("shared_in_sheet", {kOkay});
      return;
    case pw::HandOffWay::Download:
      Show("shared_downloaded", {kOkay});
      return;
    case pw::HandOffWay::Folder:
      break;
  }
  Show("share_desktop_folder", {kOkay}, "\n\n" + folder);
}

void MInfoController::OnClickShareGif() {
  bShareGif = true;
  OnClickClose();
}

void MInfoController::OnClickScene() {
  // Music stops at the click, while the scene change itself waits for OnHide.
  if (S_Singleton() && S_Singleton()->IsPlayMusic()) S_Singleton()->StopMusic();
  bGoScene = true;
  OnClickClose();
}

void MInfoController::OnClickMain() {
  if (S_Singleton() && S_Singleton()->IsPlayMusic()) S_Singleton()->StopMusic();
  bGoMain = true;
  OnClickClose();
}

void MInfoController::OnClickDeleteMovie() {
  bDeleteMovie = true;
  OnClickClose();
}

void MInfoController::OnClickDeleteFrame() {
  bDeleteFrame = true;
  OnClickClose();
}

void MInfoController::Update() {
  // The base runs first, while asked_this_frame_ is still set; clearing it earlier would let the
  // key press that opened the question close it in the same frame.
  WindowController::Update();
  asked_this_frame_ = false;
}

void MInfoController::OnHide() {
  if (GO_Panel()) GO_Panel()->SetActive(false);
  // Every group goes off here, so the next Show starts from none and adds just its own.
  for (int g = 0; g < kGroupCount; ++g) ShowGroup(static_cast<Group>(g), false);
  // The flags are copied and cleared before any action runs, because an action may bring up this
  // dialog again: a request made then must not be wiped, nor an old one repeated at the next hide.
  const bool go_main = bGoMain, go_scene = bGoScene, go_studio = bGoStudio,
             delete_frame = bDeleteFrame, delete_movie = bDeleteMovie, share_gif = bShareGif,
             ask_microphone = bAskMicrophone;
  bGoMain = bGoScene = bGoStudio = bDeleteFrame = bDeleteMovie = bShareGif = bAskMicrophone = false;
  StudioController* studio = SC_Controller();
  EditController* editor = E_Controller();
  if (go_main && studio) studio->Exit();
  if (go_scene && studio) studio->GoScene();
  if (go_studio && editor) editor->OnClickClose();
  if (delete_frame && editor) editor->FrameDelete(iClickedIndex_);
  if (ask_microphone && editor) editor->AskMicrophone();
  if (delete_movie && studio) studio->MovieDelete(iClickedIndex_);
  if (share_gif && studio) {
    if (share_video_) {
      studio->ShareVideo();
    } else {
      studio->ShareGif();
    }
  }
}

}  // namespace pennywhim
