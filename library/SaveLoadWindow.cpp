/*
 * Passes the window's control clicks to the handlers its owner has set, and keeps the shown flag
 * in the Singleton instead of in the window itself.
 */
#include "library/SaveLoadWindow.h"

#include "app/Singleton.h"
#include "platform/core/Node.h"

namespace pennywhim {

void SaveLoadWindow::PublishCallbacks(pw::CallbackTable& table) {
  WindowController::PublishCallbacks(table);
  table.Add("OnClickSceneAdd", [this] {
    if (on_scene_add) on_scene_add();
  });
  table.Add("OnClickScrollReset", [this] {
    if (on_scroll_reset) on_scroll_reset();
  });
  table.Add("OnClickSaveLoadExit", [this] {
    // With no handler set, the control closes the window itself.
    if (on_exit) {
      on_exit();
    } else {
      OnClickClose();
    }
  });
}

bool SaveLoadWindow::GetFlag() const {
  // Without a Singleton the window counts as not shown.
  return S_Singleton() && S_Singleton()->GetShowSaveLoadPopup();
}

void SaveLoadWindow::SetFlag(bool up) {
  if (S_Singleton()) S_Singleton()->SetShowSaveLoadPopup(up);
}

bool SaveLoadWindow::BackKeyCloses() const {
  // A message of the dialog over the window takes the key itself.
  return !(S_Singleton() && S_Singleton()->GetShowInfoPopup());
}

}  // namespace pennywhim
