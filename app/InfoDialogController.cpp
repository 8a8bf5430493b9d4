/*
 * Carries one message from opening to its deferred action. OpenMessage resets the answer state and
 * shows the text, a derived dialog claims the first tap with TakeAnswer, and OnHide clears up
 * before running what was chosen.
 */
#include "app/InfoDialogController.h"

#include <algorithm>

#include "app/Localization.h"
#include "app/Singleton.h"
#include "app/SoundsController.h"
#include "app/TextRef.h"

namespace pennywhim {

bool InfoDialogController::GetFlag() const {
  return S_Singleton() && S_Singleton()->GetShowInfoPopup();
}

void InfoDialogController::SetFlag(bool up) {
  if (S_Singleton()) S_Singleton()->SetShowInfoPopup(up);
}

// Buttons are matched by the address of their NodeRef, not by node, so callers must pass the same
// members they gave to SetButtons.
void InfoDialogController::ShowOnly(const std::vector<pw::NodeRef*>& shown) {
  for (pw::NodeRef* button : buttons_) {
    if (pw::Node* n = button->get()) {
      n->SetActive(std::find(shown.begin(), shown.end(), button) != shown.end());
    }
  }
}

void InfoDialogController::ShowMessage(std::string_view key,
                                       std::initializer_list<pw::NodeRef*> shown) {
  ShowMessage(key, std::vector<pw::NodeRef*>(shown));
}

void InfoDialogController::ShowMessage(std::string_view key, const std::vector<pw::NodeRef*>& shown,
                                       std::string_view suffix) {
  ShowOnly(shown);
  Singleton* s = S_Singleton();
  const Localization* texts = s ? s->services_of_app().texts : nullptr;
  // Without texts the key itself is shown; the suffix follows in either case.
  text_ = texts ? texts->Get(s->GetLanguage(), key) : std::string(key);
  text_ += suffix;
  SetText(Txt_Info, text_);
}

bool InfoDialogController::OpenMessage(std::string_view key,
                                       std::initializer_list<pw::NodeRef*> shown) {
  return OpenMessage(key, std::vector<pw::NodeRef*>(shown));
}

bool InfoDialogController::OpenMessage(std::string_view key, const std::vector<pw::NodeRef*>& shown,
                                       std::string_view suffix) {
  if (this->shown()) return false;  // one message at a time
  Open();
  answered_ = false;
  busy_ = false;
  ShowMessage(key, shown, suffix);
  return true;
}

// A true result uses up the showing's one answer; only OpenMessage or OnHide makes another
// possible.
bool InfoDialogController::TakeAnswer() {
  if (!shown() || closing() || answered_) return false;
  answered_ = true;
  return true;
}

void InfoDialogController::OnClickClose() {
  if (!shown() || closing() || busy_) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  // Cleared before closing starts, so the RunDeferred call in OnHide finds nothing left to do.
  ClearDeferred();
  StartClose();
}

// The flags are reset first, so the action does not start with the old answer or busy state.
void InfoDialogController::OnHide() {
  ShowOnly({});
  answered_ = false;
  busy_ = false;
  RunDeferred();
}

}  // namespace pennywhim
