#pragma once
// The cross-promotion window of the work screens: five other apps of the maker, each with a title
// and a play button that opens its store page once a grown-up allows it; the window stays open
// behind the store.

#include <array>

#include "app/WindowController.h"

namespace pennywhim {

class MoreAppsController : public WindowController {
 public:
  const char* TypeName() const override { return "MoreAppsController"; }
  void PublishCallbacks(pw::CallbackTable& table) override;
  pw::Status Configure(pw::FieldReader& reader);

  // Titles and play captions in the current language.
  void ChangeTitle();
  void OnClickAd(int iFlag);

 protected:
  bool GetFlag() const override;
  void SetFlag(bool up) override;
  void OnShow() override { ChangeTitle(); }

 private:
  pw::NodeRef Txt_Header;
  std::array<pw::NodeRef, 5> Txt_Title;
  std::array<pw::NodeRef, 5> Txt_Button;
};

}  // namespace pennywhim
