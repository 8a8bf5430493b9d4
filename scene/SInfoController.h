#pragma once
// The scene screen's message dialog: warnings, questions and notices, each with its own buttons
// and a text in the current language, on the shared dialog behaviour (InfoDialogController):
// accepting a question only notes what is to be done, the action runs in the hide step once the
// dialog has finished shrinking, and the first answer counts (a late back press cannot cancel an
// accepted question). Beyond that, a message asked for while the dialog shrinks waits and is
// shown when it has closed, and one asked for while it is open replaces what it shows.
//
// Layout fields: GO_Panel, Txt_Info, GO_ButtonOkay, GO_ButtonAccept, GO_ButtonCancel,
// GO_ButtonDeleteAllItems, GO_ButtonDeleteSave, GO_ButtonOverwrite, GO_ButtonAvatarAdd,
// GO_ButtonAvatarDelete, GO_ButtonAvatarEdit, GO_ButtonStudio.

#include <array>
#include <deque>
#include <functional>
#include <string>

#include "app/InfoDialogController.h"
#include "platform/storage/WriteFailure.h"
#include "scene/AvatarQuestions.h"
#include "scene/SceneController.h"

namespace pennywhim {

// What the dialog calls once it has closed on an accepted question. The scene screen fills the
// stage's entries, the avatar strip its own, the save/load window the two record entries; an
// entry nobody filled is skipped.
struct SInfoActions {
  std::function<void()> Exit;
  std::function<void()> Init;
  std::function<void()> DeleteAllItems;
  std::function<void()> AvatarAddEdit;
  std::function<void()> AvatarDelete;
  std::function<void()> GoStudio;
  std::function<void(int iClickedIndex)> SceneDelete;
  std::function<void(int iClickedIndex, int iFlag)> SaveData;
  // Stops the background music before a screen change (the avatar maker, the studio).
  std::function<void()> StopMusic;
};

class SInfoController : public InfoDialogController, public StageNotices, public AvatarQuestions {
 public:
  // The ten button nodes, in layout order.
  enum Button {
    kOkay,
    kAccept,
    kCancel,
    kDeleteAllItems,
    kDeleteSave,
    kOverwrite,
    kAvatarAdd,
    kAvatarDelete,
    kAvatarEdit,
    kStudio,
    kButtonCount
  };
  enum class Sound { kNone, kClick, kWarning };

  const char* TypeName() const override { return "SInfoController"; }
  void PublishCallbacks(pw::CallbackTable& table) override;
  pw::Status Configure(pw::FieldReader& reader);

  void SetActions(SInfoActions actions) { actions_ = std::move(actions); }
  SInfoActions& actions() { return actions_; }

  // The messages.
  void Warning(int iParam);
  void LimitAvatarMaxcount(int iMaxCount) override;
  void LimitItemMaxcount(int iMaxCount) override;
  void DeleteAllItems(int iParam);
  void AvatarAdd(bool bStageUnsaved) override;
  void AvatarAddFull() override;
  void AvatarFileError() override;
  void AvatarCopy(bool bSuccess) override;
  void AvatarDelete() override;
  void AvatarEdit(bool bStageUnsaved) override;
  void SceneAddFull();
  void SceneCaptureError();
  void SceneTitleError();
  void SceneListError();
  void SceneDelete(int iParam);
  void SaveOverwrite(int iParam);
  void SceneCopy(bool bSuccess);
  void FailStudio();
  void GoStudio(bool bStageUnsaved);
  void CompletePicture();
  void CompleteMovie();
  void FailPermission();
  // A picture, movie or share whose file could not be written or handed over.
  void FailSave();
  // A share kept in a folder of the desktop for the child to send on: says which.
  void CompleteShare(const std::string& folder);
  // What a failed gallery write says: the free space for a full device (and anything unknown),
  // the folder's permissions for one that may not be written, the album for a file or a broken
  // link where its folder belongs.
  void FailSave(pw::WriteFailure why);
  // A scene could not be written because the data folder or the store may not be written.
  void SceneReadOnly();

  // The answers (cancel and OK are the shared dialog's OnClickClose).
  void OnClickWarning();
  void OnClickDeleteAllItems();
  void OnClickDeleteSaveData();
  void OnClickOverwrite();
  void OnClickAvatarAdd();
  void OnClickAvatarDelete();
  void OnClickAvatarEdit();
  void OnClickStudio();

  int iWarning() const { return iWarning_; }
  int iClickedIndex() const { return iClickedIndex_; }
  // The button shown for a message (tests and the journeys' checks).
  bool ButtonShown(Button b) const;
  std::size_t waiting() const { return waiting_.size(); }

  // The location line a completion notice ends with, by edition and API level.
  static std::string LocationLine(int iMarket, int iAndroidSDK, bool movie);

 protected:
  void ClearDeferred() override { iWarning_ = -1; }
  void RunDeferred() override;

 private:
  struct Message {
    std::string key;  // text key; the text is chosen when the message is shown
    std::string suffix;
    Sound sound = Sound::kNone;
    std::array<bool, kButtonCount> buttons{};
    int warning = -1;        // >= 0: Warning's number
    int clicked_index = -1;  // >= 0: the record a question is about
  };
  void Ask(Message message);
  void Show(const Message& message);
  void Accept(bool& flag, bool stop_music);

  SInfoActions actions_;
  std::array<pw::NodeRef, kButtonCount> buttons_;
  std::deque<Message> waiting_;

  int iWarning_ = -1;
  int iClickedIndex_ = -1;
  bool bDeleteAllItem = false;
  bool bDeleteSave = false;
  bool bOverWrite = false;
  bool bAvatarAdd = false;
  bool bAvatarDelete = false;
  bool bAvatarEdit = false;
  bool bGoStudio = false;
};

}  // namespace pennywhim
