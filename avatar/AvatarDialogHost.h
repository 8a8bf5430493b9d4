#pragma once
// What the avatar screen's message dialog asks of the screen once the user has answered: the
// reset, leaving for the menu or the scene screen, and saving the avatar.

#include <functional>

#include "platform/base/Result.h"

namespace pennywhim {

class AvatarDialogHost {
 public:
  virtual ~AvatarDialogHost() = default;

  virtual void Init() = 0;
  virtual void Exit() = 0;
  virtual void GoScene() = 0;
  // Fills the record from the rig and writes it once the current frame has been drawn; `done`
  // runs with the outcome (on the main thread, later in the same frame).
  virtual void SaveData(std::function<void(pw::Status)> done) = 0;
};

}  // namespace pennywhim
