#pragma once
// The pattern every popup follows. The controller sits on the window node (GO_Window) that is
// shown and hidden; a separate full-screen panel (GO_Panel) behind it dims the screen and takes
// the touches. Whoever opens the window raises its flag and shows the node (Open does both); the
// window grows in, and closing shrinks it to nothing (0.4 s, back-in, unscaled time) before
// CallbackShowOff lowers the flag, hides the node and runs the hide step, where actions the user
// chose (a store page, a screen change) are carried out. The flag stays up while the window
// shrinks, so the back key and the stage's touch blocking still see it as open. A window that goes
// away with its screen while open lowers its flag, so the next screen does not inherit it.

#include "platform/base/Result.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Geometry.h"
#include "platform/core/Trackable.h"

namespace pw {
class FieldReader;
}

namespace pennywhim {

class Singleton;
class SoundsController;

class WindowController : public pw::Behaviour {
 public:
  static constexpr float kCloseSeconds = 0.4f;
  static constexpr float kGrowSeconds = 0.25f;

  void PublishCallbacks(pw::CallbackTable& table) override;

  // Raises the flag and shows the window (the opener plays its click first).
  void Open();
  // Click sound, then the close animation (windows with more to do override it).
  virtual void OnClickClose();
  // End of the close animation: flag down, node hidden, hide step; once per showing.
  void CallbackShowOff();

  bool closing() const { return closing_; }
  bool shown() const { return shown_; }
  pw::Node* GO_Panel() const { return panel_.get(); }
  pw::Node* GO_Window() const { return node(); }

  // Reads "GO_Panel" from the template entry; the sound player is the screen's "Sounds" node.
  pw::Status ConfigureWindow(pw::FieldReader& reader);
  void SetPanel(pw::Node* panel) { panel_ = panel; }

 protected:
  // The window's flag in the global state.
  virtual bool GetFlag() const = 0;
  virtual void SetFlag(bool up) = 0;
  // Whether the back key may close the window now (the flag is checked too).
  virtual bool BackKeyCloses() const { return true; }
  // Whether the grown-up check, while up, takes the back key from this window (it sits on top).
  virtual bool YieldsToGate() const { return true; }
  // Runs as the window is shown, before the panel comes on (texts in the current language).
  virtual void OnShow() {}
  // The hide step's own part: deferred actions.
  virtual void OnHide() {}

  void StartClose();
  static bool HideOpenList(pw::Node& under);
  Singleton* S_Singleton() const;
  SoundsController* SC_Sounds() const;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  pw::NodeRef panel_;
  mutable pw::Ref<SoundsController> sounds_;
  pw::Vec3 full_scale_{1, 1, 1};
  bool shown_ = false;
  bool closing_ = false;
  bool raised_ = false;  // this window raised its flag and has not lowered it yet
};

}  // namespace pennywhim
