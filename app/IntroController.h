#pragma once
// The opening screen: starts the music, plays the opening animation and, when the animation
// calls CallbackShowLoading, shows the loading caption; the menu replaces the intro as soon as it
// is ready (no progress bar here). The menu loads in the background from the intro's first frame,
// so a short animation is not followed by a wait, and is shown only once the animation has called
// back. The menu's own files that the intro does not show (its music, the loading screen's
// pictures) may still be arriving, in the web build: the menu loads once they are here.

#include <memory>

#include "platform/base/Result.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Trackable.h"

namespace pw {
class FieldReader;
class ScreenLoad;
}  // namespace pw

namespace pennywhim {

class IntroController : public pw::Behaviour {
 public:
  const char* TypeName() const override { return "IntroController"; }
  void PublishCallbacks(pw::CallbackTable& table) override;
  pw::Status Configure(pw::FieldReader& reader);

  void CallbackShowLoading();
  const std::shared_ptr<pw::ScreenLoad>& menu_load() const { return load_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  bool MenuFilesHere();
  void LoadMenu();

  pw::NodeRef GO_LoadingText, Img_Title;
  std::shared_ptr<pw::ScreenLoad> load_;
  bool called_back_ = false;
};

// The opening animation: the icon pops in, the title rises and settles, the sparkles twinkle;
// at its end it calls "onEnd" (the intro binds CallbackShowLoading). Runs on unscaled time.
// A child who has opened the app before sees the same moves, quicker: the whole of it only once.
class IntroAnimation : public pw::Behaviour {
 public:
  static constexpr double kLength = 2.4;
  static constexpr double kShortLength = 0.4;

  const char* TypeName() const override { return "IntroAnimation"; }
  pw::Status Configure(pw::FieldReader& reader);

 protected:
  void Start() override;

 private:
  pw::NodeRef icon_, title_, sparkles_;
  std::function<void()> on_end_;
};

}  // namespace pennywhim
