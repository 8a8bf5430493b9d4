#pragma once
// Undo and redo on the scene stage. A state is everything a save writes of the stage (each
// placed thing's kind, code, place, mirror flag and bubble text, avatars by their picture, the
// list order that gives the names, the backdrop), taken with pictures shared rather than
// encoded, so a step costs no PNG work. The screen reports the stage once a frame when no finger
// holds a thing and no bubble is being typed in: a place, move, trash, bubble text, delete-all,
// reset, backdrop change, load or story start is one step each. An undone state is put back by
// clearing the stage and placing its things again in order, the way a saved scene is rebuilt.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/UndoHistory.h"
#include "platform/core/Sprite.h"

namespace pw {
class Node;
}

namespace pennywhim {

class SceneStage;

struct StageThing {
  int kind = 0;
  std::string code;  // catalogue code; the picture's name for an avatar
  float x = 0, y = 0;
  bool mirrored = false;
  bool new_style = false;                     // avatars: picture measured in screen pixels
  std::string text;                           // speech bubbles
  std::shared_ptr<const pw::Sprite> picture;  // avatars
  bool operator==(const StageThing& o) const {
    return kind == o.kind && code == o.code && x == o.x && y == o.y && mirrored == o.mirrored &&
           new_style == o.new_style && text == o.text &&
           (picture ? picture->texture.get() : nullptr) ==
               (o.picture ? o.picture->texture.get() : nullptr);
  }
};

struct StageState {
  std::vector<StageThing> things;  // kind by kind, each in list order
  int iPresetIndex = -1;
  int iBackgroundIndex = 0;
  bool operator==(const StageState&) const = default;
};

StageState CaptureStage(const SceneStage& stage, int iPresetIndex, int iBackgroundIndex);
// A state's fingerprint: equal for states a save would write alike (places in the whole units a
// record keeps), avatars by the identity of their pictures, so no picture is held for it.
std::uint64_t StagePrint(const StageState& state);
// Clears the stage and places the state's things (the backdrop is the caller's).
void RestoreStage(SceneStage& stage, const StageState& state);
// Whether a finger could be changing the stage right now: a bubble's text field has the focus.
bool BubbleBeingTyped(const SceneStage& stage);

class SceneController;

// Avatar pictures are the one part of a state with real weight (a full-size one is about 3 MB of
// pixels). Those that only the history still holds, no longer on the stage, give up their device
// copies (they decode again from their PNG text when a step brings them back), and past
// `kPictureBudget` bytes of such pictures the history forgets its farthest steps: loading one
// full scene after another keeps one scene's worth in reserve, not one per load.
class StageHistory {
 public:
  static constexpr std::size_t kPictureBudget = 64u << 20;

  explicit StageHistory(SceneController& screen, std::size_t limit = 64,
                        std::size_t picture_budget = kPictureBudget)
      : screen_(screen), history_(limit), picture_budget_(picture_budget) {}

  // Called with each picture that only the history holds, to free its device copy.
  std::function<void(const pw::Texture&)> let_go;

  // Takes the stage as it is now as a step when it changed; waits while a thing is held or a
  // bubble is typed in.
  void Check();
  // The state before the last step / the step undone last, put back; false when there is none.
  bool Undo();
  bool Redo();

  const pw::UndoHistory<StageState>& steps() const { return history_; }
  // Pixel bytes of the pictures held by steps and not in the current state.
  std::size_t ReservedPictureBytes() const;
  // Frees the device copies of the held pictures the stage does not show right now (also while
  // a stage is cleared for a rebuild, before the next scene's pictures are made).
  void LetGoOfHidden();

 private:
  void Trim();
  bool Busy() const;
  StageState Now() const;
  bool Put(const StageState* state);

  SceneController& screen_;
  pw::UndoHistory<StageState> history_;
  std::size_t picture_budget_;
};

}  // namespace pennywhim
