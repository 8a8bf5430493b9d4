#pragma once
// The message dialog every work screen has (avatar, scene, studio): one window, one text, a few
// sets of answer buttons, and the global flag bShowInfoPopup. A screen's dialog derives from it
// and adds its messages and what its answers do.
//
// What it settles once for all of them: the text of a message is taken in the language of the
// moment it is shown; only the buttons a message needs show; the first answer counts (a second
// tap, or the back key while an answer is being carried out or while the dialog shrinks, is
// ignored, so an accepted action is never cancelled or run twice); and the action chosen runs in
// the hide step, after the dialog has finished closing.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app/WindowController.h"
#include "platform/core/Node.h"
#include "platform/core/Trackable.h"

namespace pennywhim {

class InfoDialogController : public WindowController {
 public:
  // Cancel, OK and the back key: closes with nothing deferred (ClearDeferred), unless the dialog
  // is closing already or an answer is still being carried out.
  void OnClickClose() override;

  // An answer is being carried out (a save under way): close requests wait for its outcome.
  bool busy() const { return busy_; }
  // The text the dialog shows now.
  const std::string& text() const { return text_; }

 protected:
  bool GetFlag() const override;
  void SetFlag(bool up) override;
  void OnHide() final;

  // The dialog's answer buttons, hidden unless a message shows them.
  void SetButtons(std::vector<pw::NodeRef*> buttons) { buttons_ = std::move(buttons); }
  // Opens the dialog with the text `key` and exactly `shown` of the buttons; false (and nothing
  // changes) while it is up already.
  // `suffix` follows the text as it is (a number, a folder).
  bool OpenMessage(std::string_view key, std::initializer_list<pw::NodeRef*> shown);
  bool OpenMessage(std::string_view key, const std::vector<pw::NodeRef*>& shown,
                   std::string_view suffix = {});
  // The same, in an open dialog (a confirmation after an answer).
  void ShowMessage(std::string_view key, std::initializer_list<pw::NodeRef*> shown);
  void ShowMessage(std::string_view key, const std::vector<pw::NodeRef*>& shown,
                   std::string_view suffix = {});
  // True for the first answer of a showing, false for every later one and while closing.
  bool TakeAnswer();
  void SetBusy(bool busy) { busy_ = busy; }

  // What "nothing deferred" means for this dialog (close and cancel).
  virtual void ClearDeferred() {}
  // The hide step's action: runs once the dialog has shrunk away.
  virtual void RunDeferred() = 0;

  pw::NodeRef Txt_Info;

 private:
  void ShowOnly(const std::vector<pw::NodeRef*>& shown);

  std::vector<pw::NodeRef*> buttons_;
  std::string text_;
  bool answered_ = false;
  bool busy_ = false;
};

}  // namespace pennywhim
