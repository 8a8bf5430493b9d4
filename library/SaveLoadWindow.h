#pragma once
// The save/load window's body: grows in when the scene screen's menu shows it, shrinks away on
// its close control or the back key (not while a message of the dialog is open over it), then
// the scene screen lowers its flag and hides it.

#include <functional>

#include "app/WindowController.h"

namespace pennywhim {

class SaveLoadWindow : public WindowController {
 public:
  const char* TypeName() const override { return "SaveLoadWindow"; }
  pw::Status Configure(pw::FieldReader& reader) { return ConfigureWindow(reader); }
  // Runs once the window has shrunk away.
  std::function<void()> on_hidden;
  // The window's own controls, handled by the save/load controller.
  std::function<void()> on_scene_add, on_scroll_reset, on_exit;

  void PublishCallbacks(pw::CallbackTable& table) override;

 protected:
  bool GetFlag() const override;
  void SetFlag(bool up) override;
  bool BackKeyCloses() const override;
  void OnHide() override {
    if (on_hidden) on_hidden();
  }
};

}  // namespace pennywhim
