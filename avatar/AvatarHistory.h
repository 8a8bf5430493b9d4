#pragma once
// Undo and redo on the avatar screen. A state is what a save would write of the rig (the record,
// picture aside) plus the mirror toggle; the screen reports it after each frame's taps (picks,
// colours, mirror, layers, take-offs, reset, dice) and puts an undone state back on the rig the
// way it opens a saved avatar. The history starts with the avatar the screen opened, so a visit
// never undoes past it; saving writes files and is no step.

#include <functional>

#include "platform/base/Result.h"
#include "platform/base/UndoHistory.h"
#include "records/ASaveData.h"

namespace pennywhim {

struct AvatarState {
  ASaveData record;
  bool mirror_toggle = false;
  bool operator==(const AvatarState&) const = default;
};

class AvatarHistory {
 public:
  using Capture = std::function<pw::Result<AvatarState>()>;
  using Restore = std::function<void(const AvatarState&)>;

  AvatarHistory(Capture capture, Restore restore, std::size_t limit = 64)
      : capture_(std::move(capture)), restore_(std::move(restore)), history_(limit) {}

  // Takes the rig as it is now as a step when it changed (a rig that cannot be read is skipped).
  void Check();
  // False when there is nothing to take back / to do again.
  bool Undo();
  bool Redo();

  const pw::UndoHistory<AvatarState>& steps() const { return history_; }

 private:
  bool Put(const AvatarState* state);

  Capture capture_;
  Restore restore_;
  pw::UndoHistory<AvatarState> history_;
};

}  // namespace pennywhim
