/*
 * Asks a yes-or-no question in a window and reports the reply through a callback. Ask finds or
 * builds the window under the current screen's root, stores the callback and opens it; a button
 * records its choice and starts the close; OnHide passes the choice on. The callback thus runs
 * after the closing, not at the tap.
 */
#include "app/RecoveryQuestion.h"

#include <utility>

#include "app/Localization.h"
#include "app/ScreenWindow.h"
#include "app/Singleton.h"
#include "app/SoundsController.h"
#include "app/TextRef.h"
#include "platform/core/Node.h"
#include "platform/engine/Engine.h"
#include "platform/screen/FieldReader.h"
#include "platform/screen/ScreenManager.h"
#include "platform/screen/TemplateInstantiator.h"

namespace pennywhim {

pw::Status RecoveryQuestion::Configure(pw::FieldReader& reader) {
  if (pw::Status st = reader.OnlyKnown({"GO_Panel"}); !st) return st;
  return ConfigureWindow(reader);
}

void RecoveryQuestion::PublishCallbacks(pw::CallbackTable& table) {
  WindowController::PublishCallbacks(table);
  table.Add("OnClickContinue", [this] { OnClickContinue(); });
  table.Add("OnClickDiscard", [this] { OnClickDiscard(); });
}

RecoveryQuestion* RecoveryQuestion::Current() {
  return FindScreenWindow<RecoveryQuestion>(kRootName);
}

bool RecoveryQuestion::Ask(std::function<void(bool)> answer) {
  if (!answer) return false;
  RecoveryQuestion* question = Current();
  if (!question) {
    Singleton* s = Singleton::Get();
    pw::Engine* engine = s ? s->services_of_app().engine : nullptr;
    pw::Node* root = engine ? engine->screens().current_root() : nullptr;
    if (!root) return false;
    auto mounted = engine->templates().Instantiate(kTemplate, *root);
    if (!mounted) return false;
    question = (*mounted)->FindChild<RecoveryQuestion>("GO_Window");
  }
  // A stored answer_ means an earlier question has not finished, and its callback must not be
  // replaced.
  if (!question || question->shown() || question->answer_) return false;
  question->answer_ = std::move(answer);
  question->chosen_ = false;
  question->Open();
  return true;
}

bool RecoveryQuestion::GetFlag() const {
  return S_Singleton() && S_Singleton()->GetShowInfoPopup();
}

void RecoveryQuestion::SetFlag(bool up) {
  if (S_Singleton()) S_Singleton()->SetShowInfoPopup(up);
}

void RecoveryQuestion::OnShow() {
  if (Singleton* s = S_Singleton(); s && s->services_of_app().texts) {
    ShowTexts(*node(), *s->services_of_app().texts, s->GetLanguage());
  }
}

void RecoveryQuestion::Answer(bool yes) {
  // The first tap decides: a quick second tap on the other button cannot change yes_ while the
  // window shrinks.
  if (chosen_ || closing() || !answer_) return;
  chosen_ = true;
  yes_ = yes;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  StartClose();
}

void RecoveryQuestion::OnClickContinue() { Answer(true); }
void RecoveryQuestion::OnClickDiscard() { Answer(false); }

void RecoveryQuestion::OnHide() {
  // Taken out before the call, so a callback that asks again is not refused because of its own old
  // entry. If the window goes without a choice, the callback is dropped uncalled.
  std::function<void(bool)> answer = std::move(answer_);
  answer_ = nullptr;
  if (chosen_ && answer) answer(yes_);
  chosen_ = false;
}

}  // namespace pennywhim
