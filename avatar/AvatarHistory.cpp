#include "avatar/AvatarHistory.h"

namespace pennywhim {

void AvatarHistory::Check() {
  auto now = capture_();
  if (now) history_.Commit(std::move(now).value());
}

bool AvatarHistory::Undo() {
  // A change of this frame not yet seen is a step of its own, taken back first.
  Check();
  return Put(history_.Undo());
}

bool AvatarHistory::Redo() {
  Check();
  return Put(history_.Redo());
}

bool AvatarHistory::Put(const AvatarState* state) {
  if (!state) return false;
  restore_(*state);
  // Dressing can round a stored value the way the rig reads it; what the rig shows now is the
  // state the history holds, so the next check sees no change.
  if (auto shown = capture_(); shown && !(*shown == *state))
    history_.Amend(std::move(shown).value());
  return true;
}

}  // namespace pennywhim
