#pragma once
// The engine's demo screen ("Demo", template "Demo/Screen"): tinted, sliced, tiled, filled and
// mirrored pictures, an atlas prefab, texts and a button. The harness tests drive it, and the app
// opens it until the app's own screens exist. Its resources live in tests/core/fixtures/resources.

#include "platform/core/Behaviour.h"

namespace pw {

class Engine;

class DemoController : public Behaviour {
 public:
  void PublishCallbacks(CallbackTable& table) override;
  const char* TypeName() const override { return "DemoController"; }

  // Mirrors both arrows (the button's action).
  void OnClickMirror();

  int mirror_clicks() const { return mirror_clicks_; }
  int back_presses() const { return back_presses_; }

 protected:
  void Update() override;

 private:
  int mirror_clicks_ = 0;
  int back_presses_ = 0;
};

void RegisterDemoScreen(Engine& engine);

}  // namespace pw
