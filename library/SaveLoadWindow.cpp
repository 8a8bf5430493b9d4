#include "library/SaveLoadWindow.h"

#include "app/Singleton.h"
#include "platform/core/Node.h"

namespace pennywhim {

bool SaveLoadWindow::GetFlag() const {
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
