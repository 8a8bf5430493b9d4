#pragma once
// The loading screen between the menu and the work screens: stops the music, shows the target's
// background and icon, loads the target in the background and lets it in only once the progress
// bar, which trails the real progress and catches up within a second, has reached its end. When
// the target's art is not here yet (the web build fetches it on first use), the bar's first half
// is that download's bytes and the screen loads after it.

#include <array>
#include <memory>
#include <string>

#include "platform/base/Result.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Trackable.h"

namespace pw {
class FieldReader;
class ScreenLoad;
}  // namespace pw

namespace pennywhim {

struct LoadTarget {
  const char* screen;
  const char* background;
  int icon;  // 0 BM, 1 BS, 2 BA, 3 BT
};

class LoadingController : public pw::Behaviour {
 public:
  const char* TypeName() const override { return "LoadingController"; }
  pw::Status Configure(pw::FieldReader& reader);

  // Where a load state leads: 1 scene, 2 avatar, 3 studio, anything else the main menu.
  static LoadTarget TargetFor(int load_state);
  // One frame of the bar rule: `t` is the time since the bar last caught up, `progress` the
  // load's. Returns the new bar value and updates `t`.
  static float StepBar(float bar, float progress, double& t, double frame_seconds);

  float bar() const { return bar_; }
  const std::shared_ptr<pw::ScreenLoad>& load() const { return load_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void ShowBar();
  void StartLoad();
  // While the target's art downloads: steps the bar by its bytes; false once it is here.
  bool Downloading();

  static constexpr float kDownloadShare = 0.5f;

  pw::NodeRef Img_Background, Sli_Loading;
  std::array<pw::NodeRef, 4> icons_;  // GO_BM_Icon, GO_BS_Icon, GO_BA_Icon, GO_BT_Icon
  std::shared_ptr<pw::ScreenLoad> load_;
  std::string target_;
  float bar_ = 0;
  double t_ = 0;
  float download_share_ = 0;
  bool fell_back_ = false;
};

}  // namespace pennywhim
