#pragma once
// Stands in for the scene, avatar and studio screens until their own controllers arrive: it does
// what those screens do on entering (keep awake, one finger, their music) and offers the moves
// between screens through the loading screen, plus the settings and cross-promotion windows.

#include "platform/base/Result.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Trackable.h"

namespace pw {
class FieldReader;
}

namespace pennywhim {

class PlaceholderScreenController : public pw::Behaviour {
 public:
  const char* TypeName() const override { return "PlaceholderScreenController"; }
  void PublishCallbacks(pw::CallbackTable& table) override;
  pw::Status Configure(pw::FieldReader& reader);

  // Sets the load state and switches to the loading screen (0 menu, 1 scene, 2 avatar, 3 studio).
  void Go(int load_state);
  void Exit() { Go(0); }
  void OnClickSettings();
  void OnClickMoreApps();

 protected:
  void Start() override;
  // The back key leads to the menu, unless a window is up: the window takes the key.
  void Update() override;

 private:
  pw::NodeRef GO_Settings, GO_MoreApps;
};

}  // namespace pennywhim
