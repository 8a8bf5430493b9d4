// The scene screen's steps back and forth.
#include "app/SoundsController.h"
#include "platform/core/Services.h"
#include "scene/SceneController.h"
#include "scene/StageHistory.h"

namespace pennywhim {

void SceneController::StartSteps() {
  history_ = std::make_unique<StageHistory>(*this);
  // The stage as the screen opens is where this visit's history begins.
  history_->Check();
  step_buttons_.Bind(*node(), services() ? services()->resources : nullptr);
  step_buttons_.Show(false, false);
}

void SceneController::StepsEachFrame() {
  if (!history_) return;
  history_->Check();
  step_buttons_.Show(history_->steps().CanUndo(), history_->steps().CanRedo());
}

void SceneController::OnClickUndo() {
  const bool undone = history_ && history_->Undo();
  if (SoundsController* sounds = SC_Sounds()) undone ? sounds->PlayClick() : sounds->PlayWarning();
}

void SceneController::OnClickRedo() {
  const bool redone = history_ && history_->Redo();
  if (SoundsController* sounds = SC_Sounds()) redone ? sounds->PlayClick() : sounds->PlayWarning();
}

}  // namespace pennywhim
