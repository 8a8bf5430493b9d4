#pragma once
// The main menu: title per language, Play (to the scene screen through the loading screen), Exit,
// the review button and window, the other-games and promoted-app buttons of the store editions
// that have them, and the privacy caption. The back key quits, unless the review window has it.
// Once Play is accepted the other controls are dead: a window opened in the half second before the
// screen changes would be torn away with it.

#include <array>

#include "platform/base/Result.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Geometry.h"
#include "platform/core/Trackable.h"
#include "platform/tasks/Task.h"

namespace pw {
class FieldReader;
}

namespace pennywhim {

class ReviewController;
class SoundsController;

class MenuController : public pw::Behaviour {
 public:
  static constexpr int iTovarinAdsMax = 5;
  static constexpr double kPlayDelay = 0.5;

  const char* TypeName() const override { return "MenuController"; }
  void PublishCallbacks(pw::CallbackTable& table) override;
  pw::Status Configure(pw::FieldReader& reader);

  void OnClickPlay();
  void OnClickExit();
  void OnClickWindowReview();
  void OnClickOtherGames();
  void OnClickAd(int iFlag);
  void OnClickPrivacy();

  // Play was accepted: the menu is leaving and takes no more taps.
  bool leaving() const { return play_pending_; }

  // The promoted app shown after `current`: 0, 1, ..., 5, then 0 again.
  static int NextTovarinAds(int current) { return current + 1 > iTovarinAdsMax ? 0 : current + 1; }

 protected:
  void Start() override;
  void Update() override;

 private:
  pw::Task PlayAfterDelay();
  void Quit();
  void Open(const std::string& url) const;
  SoundsController* SC_Sounds() const;
  ReviewController* review() const;

  pw::NodeRef GO_WindowReview, GO_ButtonReview, GO_ButtonOtherGames, Txt_Privacy, GO_Title;
  std::array<pw::NodeRef, 5> GO_TovarinAd;
  pw::Vec3 V_Position{0, -1087, 0};
  bool play_pending_ = false;
};

}  // namespace pennywhim
