/*
 * Turns the live stage into comparable states and moves it between them. A state flows from the
 * stage's lists through Now into the history, and back through Put, which rebuilds the nodes and
 * then captures again to learn what really came up. Now and Put use the stage without testing for
 * null, so they may run only after Busy has returned false. After a commit or a step, Trim weighs
 * the pictures that the current state no longer uses.
 */
#include "scene/StageHistory.h"

#include <cmath>
#include <functional>
#include <unordered_set>

#include "catalog/ItemCodes.h"
#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/core/Texture.h"
#include "platform/widgets/InputField.h"
#include "scene/SceneController.h"
#include "scene/SceneStage.h"

namespace pennywhim {

// Kinds are taken by rising number, so avatars (kind 0) fill the front of the list; ForEachPicture
// stops at the first other kind and relies on this.
StageState CaptureStage(const SceneStage& stage, int iPresetIndex, int iBackgroundIndex) {
  StageState state;
  state.iPresetIndex = iPresetIndex;
  state.iBackgroundIndex = iBackgroundIndex;
  for (int kind = 0; kind < kKindCount; ++kind) {
    const auto& nodes = stage.Nodes(kind);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const pw::Node* node = nodes[i].get();
      // An empty reference is passed over but `i` still counts it, because the flags are read by
      // list position: with slot 1 empty, the thing in slot 2 still reads flag 2.
      if (!node) continue;
      StageThing t;
      t.kind = kind;
      t.x = node->LocalPosition().x;
      t.y = node->LocalPosition().y;
      t.mirrored = stage.MirrorAt(kind, static_cast<int>(i));
      if (kind == kKindAvatar) {
        t.new_style = stage.AvatarNewAt(static_cast<int>(i));
        if (const auto* image = node->GetComponent<pw::Image>()) {
          t.picture = image->sprite;
          if (image->sprite) t.code = image->sprite->name;
        }
      } else {
        t.code = SceneStage::CodeOf(*node);
        if (kind == kKindSpeechBubble) t.text = SceneStage::BubbleText(*node);
      }
      state.things.push_back(std::move(t));
    }
  }
  return state;
}

std::uint64_t StagePrint(const StageState& state) {
  std::uint64_t print = 14695981039346656037ull;  // FNV-1a
  auto mix_bytes = [&print](const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) print = (print ^ bytes[i]) * 1099511628211ull;
  };
  auto mix = [&](std::int64_t value) { mix_bytes(&value, sizeof value); };
  auto mix_text = [&](const std::string& text) {
    // The length goes in ahead of the bytes, so the end of a text stays distinct from the values
    // mixed after it.
    mix(static_cast<std::int64_t>(text.size()));
    mix_bytes(text.data(), text.size());
  };
  mix(state.iPresetIndex);
  mix(state.iBackgroundIndex);
  for (const StageThing& t : state.things) {
    mix(t.kind);
    mix_text(t.code);
    // Truncation goes towards zero: 12.2 and 12.9 both mix 12, and -0.5 and 0.5 both mix 0, though
    // operator== tells such places apart.
    mix(static_cast<std::int64_t>(std::trunc(t.x)));
    mix(static_cast<std::int64_t>(std::trunc(t.y)));
    mix(t.mirrored);
    mix(t.new_style);
    mix_text(t.text);
    const pw::Texture* picture = t.picture ? t.picture->texture.get() : nullptr;
    mix(picture ? static_cast<std::int64_t>(picture->id()) : 0);
    mix(picture ? static_cast<std::int64_t>(picture->version()) : 0);
  }
  return print;
}

void RestoreStage(SceneStage& stage, const StageState& state) {
  stage.InitMultiItems();
  std::array<bool, kKindCount> built{};
  for (const StageThing& t : state.things) {
    pw::Result<pw::Node*> made = pw::MakeError("not built");
    stage.AddMirror(t.kind, t.mirrored);
    if (t.kind == kKindAvatar) {
      stage.AddAvatarNew(t.new_style);
      made = stage.LoadAvatarPicture(t.picture, t.code, 0, 0);
    } else {
      const int row = FindCodePosition(stage.Table(t.kind), t.code);
      made = stage.LoadMultiItem(t.kind, row, 0, 0, t.text);
    }
    if (!made) continue;
    // The exact place, not the whole units a saved scene keeps, so undo and redo never drift.
    pw::Node* node = *made;
    // Things are loaded at 0, 0 and moved here. The z from the load is kept, since a state holds
    // no depth.
    node->SetLocalPosition({t.x, t.y, node->LocalPosition().z});
    built[static_cast<std::size_t>(t.kind)] = true;
  }
  // Renaming waits until the whole list is placed, then runs once for each kind that had something
  // built.
  for (int kind = 0; kind < kKindCount; ++kind) {
    if (built[static_cast<std::size_t>(kind)]) stage.Rename(kind);
  }
}

// Searches each bubble's whole subtree, so the field may sit at any depth; the lambda is a
// std::function so that it can call itself.
bool BubbleBeingTyped(const SceneStage& stage) {
  std::function<bool(const pw::Node&)> focused = [&](const pw::Node& n) {
    if (const auto* field = n.GetComponent<pw::InputField>(); field && field->focused())
      return true;
    for (const auto& child : n.children()) {
      if (focused(*child)) return true;
    }
    return false;
  };
  for (const pw::NodeRef& bubble : stage.Nodes(kKindSpeechBubble)) {
    if (bubble && focused(*bubble)) return true;
  }
  return false;
}

bool StageHistory::Busy() const {
  const SceneStage* stage = const_cast<SceneController&>(screen_).Stage();
  // No stage counts as busy, which keeps Check, Undo and Redo from using a null stage.
  if (!stage) return true;
  if (const DragDropController* dd = screen_.DD(); dd && dd->icon()) return true;
  return BubbleBeingTyped(*stage);
}

StageState StageHistory::Now() const {
  return CaptureStage(*const_cast<SceneController&>(screen_).Stage(), screen_.GetPresetIndex(),
                      screen_.GetBackgroundIndex());
}

void StageHistory::Check() {
  if (!Busy() && history_.Commit(Now())) Trim();
}

namespace {

using Pictures = std::unordered_set<const pw::Texture*>;

// Calls `f` with each avatar picture of `state` (avatars come first in a state).
template <class F>
void ForEachPicture(const StageState& state, F&& f) {
  for (const StageThing& t : state.things) {
    if (t.kind != kKindAvatar) break;
    if (t.picture && t.picture->texture) f(t.picture->texture.get());
  }
}

// The distinct pictures of the held steps (and of the current state, when asked) not in `shown`.
std::vector<const pw::Texture*> HeldBut(const pw::UndoHistory<StageState>& history,
                                        const Pictures& shown, bool with_current) {
  Pictures seen;
  std::vector<const pw::Texture*> out;
  auto visit = [&](const StageState& state) {
    ForEachPicture(state, [&](const pw::Texture* t) {
      // The insert succeeds only the first time, so a picture shared by ten steps is listed, and
      // its bytes counted, once.
      if (!shown.contains(t) && seen.insert(t).second) out.push_back(t);
    });
  };
  if (const StageState* now = history.current(); now && with_current) visit(*now);
  history.ForEachStep(visit);
  return out;
}

// The pictures of the held steps that the current state does not show.
std::vector<const pw::Texture*> Reserved(const pw::UndoHistory<StageState>& history) {
  Pictures current;
  if (const StageState* now = history.current())
    ForEachPicture(*now, [&](const pw::Texture* t) { current.insert(t); });
  return HeldBut(history, current, false);
}

// Counts four bytes a pixel, widened before multiplying so the product is not formed in int: 1000
// by 750 gives 3,000,000.
std::size_t PixelBytes(const std::vector<const pw::Texture*>& textures) {
  std::size_t bytes = 0;
  for (const pw::Texture* t : textures)
    bytes += std::size_t{4} * static_cast<std::size_t>(t->width()) *
             static_cast<std::size_t>(t->height());
  return bytes;
}

}  // namespace

std::size_t StageHistory::ReservedPictureBytes() const { return PixelBytes(Reserved(history_)); }

// The reserve is worked out anew each round, because a forgotten step may share its pictures with
// steps still held and free nothing. With pictures of 3,000,000 bytes, 22 fit the default budget
// of 67,108,864 and a 23rd starts the forgetting. The loop also ends when ForgetFarthest returns
// false.
void StageHistory::Trim() {
  while (PixelBytes(Reserved(history_)) > picture_budget_ && history_.ForgetFarthest()) {
  }
  LetGoOfHidden();
}

// Compares with the avatar nodes actually on the stage, not with the history's current state, so
// on a cleared stage the current state's pictures are let go too.
void StageHistory::LetGoOfHidden() {
  const SceneStage* stage = const_cast<SceneController&>(screen_).Stage();
  if (!let_go || !stage) return;
  Pictures on_stage;
  for (const pw::NodeRef& node : stage->Nodes(kKindAvatar)) {
    const auto* image = node ? node->GetComponent<pw::Image>() : nullptr;
    if (image && image->sprite && image->sprite->texture)
      on_stage.insert(image->sprite->texture.get());
  }
  for (const pw::Texture* t : HeldBut(history_, on_stage, true)) let_go(*t);
}

bool StageHistory::Undo() {
  // A change of this frame not yet seen is a step of its own, taken back first.
  Check();
  if (Busy()) return false;
  return Put(history_.Undo());
}

bool StageHistory::Redo() {
  Check();
  // Check returns silently when busy, so the test is needed again before the stage is rebuilt.
  if (Busy()) return false;
  return Put(history_.Redo());
}

// A null state means there is no step to take. The closing capture matters when a thing fails to
// build: if four of five come up, the held state is amended to those four, or the next Check would
// take the difference as a new step.
bool StageHistory::Put(const StageState* state) {
  if (!state) return false;
  SceneStage& stage = *screen_.Stage();
  const bool backdrop_changed = state->iPresetIndex != screen_.GetPresetIndex() ||
                                state->iBackgroundIndex != screen_.GetBackgroundIndex();
  RestoreStage(stage, *state);
  Trim();
  if (backdrop_changed) screen_.ApplySavedBackdrop(state->iPresetIndex, state->iBackgroundIndex);
  // What the stage shows now is the state held (a thing that could not be built is missing).
  if (StageState shown = Now(); !(shown == *state)) history_.Amend(std::move(shown));
  return true;
}

}  // namespace pennywhim
