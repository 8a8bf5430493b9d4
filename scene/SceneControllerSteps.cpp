// The scene screen's steps back and forth.
#include <climits>
#include <random>

#include "app/Localization.h"
#include "app/Singleton.h"
#include "app/SoundsController.h"
#include "platform/core/Node.h"
#include "platform/core/Services.h"
#include "platform/engine/Engine.h"
#include "scene/AvatarPicture.h"
#include "scene/SceneController.h"
#include "scene/StageHistory.h"
#include "scene/StageKind.h"
#include "scene/StoryStarter.h"

namespace pennywhim {

// Called once to open this visit's history. The first Check has to come before MarkStageKept and
// the buttons, so that the opening stage is both the start of the history and the state
// StageUnsaved compares with.
void SceneController::StartSteps() {
  history_ = std::make_unique<StageHistory>(*this);
  if (Singleton* s = Singleton::Get(); s && s->services_of_app().engine) {
    pw::Engine* engine = s->services_of_app().engine;
    history_->let_go = [engine](const pw::Texture& t) { engine->renderer().Evict(t); };
  }
  // The stage as the screen opens is where this visit's history begins, and leaving it loses
  // nothing.
  history_->Check();
  MarkStageKept();
  step_buttons_.Bind(*node(), services() ? services()->resources : nullptr, {"GO_ButtonStory"});
  step_buttons_.Show(false, false);
}

// Keeps a print of the stage instead of a changed flag, so undoing back to the kept state counts
// as kept again. The backdrop indexes go into the capture along with the placed things.
void SceneController::MarkStageKept() {
  if (stage_)
    kept_print_ = StagePrint(CaptureStage(*stage_, GetPresetIndex(), GetBackgroundIndex()));
}

bool SceneController::StageUnsaved() const {
  if (!stage_) return false;
  // With no print taken yet, the stage counts as unsaved.
  return !kept_print_ ||
         StagePrint(CaptureStage(*stage_, GetPresetIndex(), GetBackgroundIndex())) != *kept_print_;
}

void SceneController::StepsEachFrame() {
  if (!history_) return;
  // Check runs before the buttons are set, so they already reflect a change made in this frame.
  history_->Check();
  step_buttons_.Show(history_->steps().CanUndo(), history_->steps().CanRedo());
}

void SceneController::OnClickUndo() {
  // A missing history counts as a step that did not happen and gives the warning sound.
  const bool undone = history_ && history_->Undo();
  if (SoundsController* sounds = SC_Sounds()) undone ? sounds->PlayClick() : sounds->PlayWarning();
}

void SceneController::OnClickRedo() {
  const bool redone = history_ && history_->Redo();
  if (SoundsController* sounds = SC_Sounds()) redone ? sounds->PlayClick() : sounds->PlayWarning();
}

void SceneController::OnClickStory() {
  if (!stage_ || !backdrop_) return;
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  static std::mt19937 rng{std::random_device{}()};
  // Without a strip the count is 0. The avatar loop below uses strip_ untested, so it relies on a
  // plan for 0 records naming no avatars.
  const int saved = strip_ ? strip_->iAvatarCount() : 0;
  const StoryPlan plan = PlanStory(SD_Data, saved, INT_MAX, backdrop_->background_count(), rng);
  // This visit's history holds what the stage showed, so the whole story is one step back.
  if (history_) history_->Check();
  stage_->InitMultiItems();
  // A negative index means the plan has no preset. A preset that cannot be applied falls back to
  // the planned background as well.
  if (plan.iPresetIndex < 0 || !ApplyPreset(plan.iPresetIndex).ok()) {
    (void)ApplyBackground(plan.iBackgroundIndex);
  }
  for (std::size_t i = 0; i < plan.avatars.size(); ++i) {
    const int k = plan.avatars[i];
    auto record = strip_->store().Read(k);
    auto bitmap = record ? DecodeAvatarPicture(record->SAvatarImage)
                         : pw::Result<pw::Bitmap>(pw::MakeError("unreadable"));
    if (!bitmap) continue;  // a record that went bad is left out of the story
    const StoryThing& at = plan.avatar_places[i];
    auto sprite = AvatarPictureSprite(std::move(bitmap).value(), std::move(record->SAvatarImage));
    // The flags are read back by position, so they are added only once the picture has decoded. A
    // skipped record then leaves no entry that would shift those of later avatars.
    stage_->AddMirror(kKindAvatar, at.mirrored);
    stage_->AddAvatarNew(record->bAvatarNew);
    (void)stage_->LoadAvatarPicture(sprite, "AvatarImage" + std::to_string(k),
                                    static_cast<int>(at.x), static_cast<int>(at.y),
                                    KindInfo(kKindAvatar).template_path);
  }
  for (const StoryThing& t : plan.stickers) {
    stage_->AddMirror(t.kind, t.mirrored);
    (void)stage_->LoadMultiItem(t.kind, t.row, static_cast<int>(t.x), static_cast<int>(t.y), "");
  }
  const Singleton* s = Singleton::Get();
  const Localization* texts = s ? s->services_of_app().texts : nullptr;
  const std::string opener = texts ? texts->Get(s->GetLanguage(), plan.opener_key) : "";
  stage_->AddMirror(kKindSpeechBubble, plan.bubble.mirrored);
  (void)stage_->LoadMultiItem(kKindSpeechBubble, plan.bubble.row, static_cast<int>(plan.bubble.x),
                              static_cast<int>(plan.bubble.y), opener);
  for (int kind = 0; kind < kKindCount; ++kind) stage_->Rename(kind);
  // Takes the finished story as a single step.
  if (history_) history_->Check();
}

}  // namespace pennywhim
