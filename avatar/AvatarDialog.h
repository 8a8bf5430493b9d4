#pragma once
// The questions the avatar screen asks its message dialog before a step that cannot be taken back.
// The dialog is a component on the screen's "GO_WindowInfo" node that also implements this; once
// the user has answered and the dialog has closed, it calls back AvatarController::Init, Exit or
// GoScene (and saves first when asked to). A screen without such a dialog takes the step at once.

namespace pennywhim {

class AvatarDialog {
 public:
  virtual ~AvatarDialog() = default;
  // 0: reset the avatar; 1: leave for the main menu.
  virtual void Warning(int iParam) = 0;
  // Back to the scene screen: whether to save the avatar first.
  virtual void GoScene() = 0;
};

}  // namespace pennywhim
