// The avatar screen's steps back and forth and its dice: the history sees the rig after every
// frame's taps and puts an undone state back the way a saved avatar is opened.
#include <random>

#include "app/SoundsController.h"
#include "avatar/AvatarController.h"
#include "avatar/AvatarDice.h"
#include "avatar/AvatarHistory.h"
#include "avatar/AvatarRecord.h"
#include "catalog/ScrollerController.h"
#include "platform/core/Node.h"
#include "platform/core/Services.h"

namespace pennywhim {

AvatarLooks AvatarController::CurrentLooks() const {
  AvatarLooks looks;
  looks.bMirror = look_.bMirror;
  for (int palette = 0; palette < kPaletteCount; ++palette) {
    looks.colors[static_cast<std::size_t>(palette)] = look_.ColorIndex(palette);
  }
  looks.layers = {look_.iLayerWing,     look_.iLayerShoes,   look_.iLayerPants,
                  look_.iLayerNecklace, look_.iLayerEarring, look_.iLayerGlass};
  return looks;
}

void AvatarController::DressAs(const ASaveData& record) {
  if (!dresser_) return;
  const AvatarLoadPlan plan = PlanFromRecord(record);
  look_.bMirror = plan.looks.bMirror;
  // Colours before any item goes on, so the make-up layers see them.
  for (int palette = 0; palette < kPaletteCount; ++palette) {
    look_.ColorIndex(palette) = plan.looks.colors[static_cast<std::size_t>(palette)];
  }
  for (const AvatarLoadStep& step : plan.steps) {
    pw::Node* main = CategoryNode(step.category);
    if (!main) continue;
    if (step.code.empty()) {
      main->SetActive(false);
    } else {
      LoadData(main, step.category, step.code);
    }
  }
  SetLowerBody(plan.pants_worn);
  LoadColors();
  look_.iLayerWing = ReadLayerValue(plan.looks.layers[0]);
  look_.iLayerShoes = ReadLayerValue(plan.looks.layers[1]);
  look_.iLayerPants = ReadLayerValue(plan.looks.layers[2]);
  look_.iLayerNecklace = ReadLayerValue(plan.looks.layers[3]);
  look_.iLayerEarring = ReadLayerValue(plan.looks.layers[4]);
  look_.iLayerGlass = ReadLayerValue(plan.looks.layers[5]);
  AdjustLayer();
  if (entered_) {
    SelectedItem();
    SelectedColor();
  }
}

void AvatarController::StartHistory() {
  pw::Node* rig = rig_.root();
  if (!rig || !dresser_) return;
  auto capture = [this, rig]() -> pw::Result<AvatarState> {
    auto record = RecordFromRig(*rig, CurrentLooks());
    if (!record) return record.error();
    return AvatarState{std::move(record).value(), look_.bMirrorToggle};
  };
  auto restore = [this](const AvatarState& state) {
    DressAs(state.record);
    SetMirrorToggle(state.mirror_toggle);
  };
  history_ = std::make_unique<AvatarHistory>(std::move(capture), std::move(restore));
  // The avatar as opened is where this visit's history begins.
  history_->Check();
  step_buttons_.Bind(*node(), services() ? services()->resources : nullptr);
  step_buttons_.Show(false, false);
  palette_room_.Bind(GO_WindowColor.get(), rig_.root(), step_buttons_.undo(), step_buttons_.redo(),
                     node()->FindInSubtree("GO_ButtonDice"));
}

void AvatarController::StepsEachFrame() {
  if (!history_) return;
  history_->Check();
  step_buttons_.Show(history_->steps().CanUndo(), history_->steps().CanRedo());
}

void AvatarController::OnClickUndo() {
  const bool undone = history_ && history_->Undo();
  if (SoundsController* sounds = SC_Sounds()) undone ? sounds->PlayClick() : sounds->PlayWarning();
}

void AvatarController::OnClickRedo() {
  const bool redone = history_ && history_->Redo();
  if (SoundsController* sounds = SC_Sounds()) redone ? sounds->PlayClick() : sounds->PlayWarning();
}

void AvatarController::OnClickDice() {
  if (!dresser_) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  static std::mt19937 rng{std::random_device{}()};
  DressAs(RollAvatar(data_, rng));
  // The dice throw is one step of its own, even when another tap follows in this frame.
  if (history_) history_->Check();
}

}  // namespace pennywhim
