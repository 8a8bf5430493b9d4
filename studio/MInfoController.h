#pragma once
// The studio's message dialog, for the movie list and the movie editor: every question and
// notice in the user's language with the buttons that fit it. A button that accepts a question
// only records what is to happen and closes the window; the recorded actions run once the window
// has shrunk away, so a screen change or a delete never happens under an open dialog.
//
// Layout fields: GO_Panel, Txt_Info, the button groups GO_ButtonOkay, GO_ButtonCancel,
// GO_ButtonScene, GO_ButtonMain, GO_ButtonDeleteMovie, GO_ButtonDeleteMovieFile,
// GO_ButtonDeleteFrame, GO_ButtonShareGif; SC_Controller (the node of the StudioController) and
// E_Controller (the editor window's node).

#include <string>

#include "app/WindowController.h"

namespace pennywhim {

class StudioController;
class EditController;

class MInfoController : public WindowController {
 public:
  const char* TypeName() const override { return "MInfoController"; }
  void PublishCallbacks(pw::CallbackTable& table) override;
  pw::Status Configure(pw::FieldReader& reader);

  // Questions and notices.
  void GoStudio();
  void OnClickSaveMovie(int iFlag);
  void FrameCountError();
  void LimitFrameMaxcount(int iMaxCount);
  void SceneFileError();
  void FrameCopy(bool bSuccess);
  void DeleteFrame(int iIndex);
  void MovieFileError();
  // The microphone would not open: why the voice buttons are grey.
  void MicrophoneRefused();
  void MovieAddFull();
  void MovieCopy(bool bSuccess);
  void MovieDelete(int iParam);
  void GoMain();
  void GoScene();
  // The editor's save did not reach the disk: the editor stays open with its frames.
  void MovieSaveFailed();
  // A movie saved a moment ago does not read back; its file is kept.
  void MovieReadBackFailed();
  // A movie's GIF: in the gallery (with the offer to share it), not made or not saved, not
  // allowed into the gallery, or not handed to the share sheet.
  void GifSaved();
  void GifFailed();
  void GifNoPermission();
  void GifShareFailed();
  // The GIF kept in a folder of the desktop for the child to send on: says which.
  void GifShared(const std::string& folder);
  // A movie's video: in the gallery (with the offer to share it), not made or not saved (the
  // disk full, said as such), or not handed to the share sheet.
  void VideoSaved();
  void VideoFailed(bool disk_full);
  void VideoShareFailed();

  // Button handlers.
  void OnClickScene();
  void OnClickMain();
  void OnClickDeleteMovie();
  void OnClickDeleteFrame();
  void OnClickShareGif();

  const std::string& info_text() const { return text_; }
  int iClickedIndex() const { return iClickedIndex_; }
  StudioController* SC_Controller() const;
  EditController* E_Controller() const;

 protected:
  bool GetFlag() const override;
  void SetFlag(bool up) override;
  void OnHide() override;
  // The back key that asked the question (the editor's) must not also close it.
  bool BackKeyCloses() const override { return !asked_this_frame_; }
  void Update() override;

 private:
  enum Group {
    kOkay,
    kCancel,
    kScene,
    kMain,
    kDeleteMovie,
    kDeleteMovieFile,
    kDeleteFrame,
    kShareGif,
    kGroupCount
  };
  // Sets the text of `key` (plus `suffix`), shows `groups` and opens the window.
  void Show(const std::string& key, std::initializer_list<Group> groups,
            const std::string& suffix = "");
  void ShowGroup(Group g, bool on);
  std::string Text(const std::string& key) const;

  pw::NodeRef Txt_Info, studio_node_, editor_node_;
  pw::NodeRef groups_[kGroupCount];
  std::string text_;
  bool bGoMain = false, bGoScene = false, bGoStudio = false, bDeleteFrame = false,
       bDeleteMovie = false, bShareGif = false;
  // The share button of the notice shares the video saved last rather than the GIF.
  bool share_video_ = false;
  int iClickedIndex_ = 0;
  bool asked_this_frame_ = false;
};

}  // namespace pennywhim
