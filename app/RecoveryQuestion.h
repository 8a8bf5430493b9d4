#pragma once
// The one question a work screen asks when its last visit ended in a crash or a kill: continue
// where the child stopped, or start afresh. Not part of any layout: Ask builds the window from
// "Prefab/Window_Recovery" under the current screen's root (it goes with the screen). It counts
// as the screen's message dialog while up (the info flag), so the stage and the back key leave it
// alone; only the two answers close it, and the answer runs once the window has shrunk away.

#include <functional>

#include "app/WindowController.h"

namespace pennywhim {

class RecoveryQuestion : public WindowController {
 public:
  static constexpr const char* kTemplate = "Prefab/Window_Recovery";
  static constexpr const char* kRootName = "Window_Recovery";

  // `answer(true)` to continue, `answer(false)` to start afresh. False when nothing was asked (no
  // screen, or the question is up already).
  static bool Ask(std::function<void(bool)> answer);
  static RecoveryQuestion* Current();

  const char* TypeName() const override { return "RecoveryQuestion"; }
  void PublishCallbacks(pw::CallbackTable& table) override;
  pw::Status Configure(pw::FieldReader& reader);

  void OnClickContinue();
  void OnClickDiscard();
  // Only the answers close the question.
  void OnClickClose() override {}

 protected:
  bool GetFlag() const override;
  void SetFlag(bool up) override;
  bool BackKeyCloses() const override { return false; }
  void OnShow() override;
  void OnHide() override;

 private:
  void Answer(bool yes);

  std::function<void(bool)> answer_;
  bool chosen_ = false;
  bool yes_ = false;
};

}  // namespace pennywhim
