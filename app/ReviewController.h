#pragma once
// The review prompt of the main menu: thanks the user and invites a store review. Its review
// button sends the user to the app's store page, but only once the window has shrunk away.

#include "app/WindowController.h"

namespace pennywhim {

class ReviewController : public WindowController {
 public:
  const char* TypeName() const override { return "ReviewController"; }
  void PublishCallbacks(pw::CallbackTable& table) override;
  pw::Status Configure(pw::FieldReader& reader);

  void InitLanguage();
  void OnClickReview();
  // Opens the app's page in the build's store once a grown-up allows it (nothing on ONE store).
  void Review();

  bool bReview() const { return bReview_; }

 protected:
  bool GetFlag() const override;
  void SetFlag(bool up) override;
  void OnShow() override;
  void OnHide() override;

 private:
  pw::NodeRef Txt_ReviewText;
  pw::NodeRef Txt_ReviewButton;
  bool bReview_ = false;
  bool language_set_ = false;
};

}  // namespace pennywhim
