/*
 * Shows the review prompt and opens the store page after it has closed. A tap on the review button
 * sets bReview_ and starts the close; OnHide sees the mark and calls Review, which passes the
 * address to the grown-up check. The window's texts are set at its first showing.
 */
#include "app/ReviewController.h"

#include "app/Localization.h"
#include "app/ParentalGateController.h"
#include "app/ProductConfig.h"
#include "app/Singleton.h"
#include "app/SoundsController.h"
#include "app/TextRef.h"
#include "platform/screen/FieldReader.h"

namespace pennywhim {

pw::Status ReviewController::Configure(pw::FieldReader& reader) {
  if (pw::Status st = reader.OnlyKnown({"GO_Panel", "Txt_ReviewText", "Txt_ReviewButton"}); !st) {
    return st;
  }
  if (pw::Status st = ConfigureWindow(reader); !st) return st;
  if (pw::Status st = reader.NodeReference("Txt_ReviewText", Txt_ReviewText); !st) return st;
  return reader.NodeReference("Txt_ReviewButton", Txt_ReviewButton);
}

void ReviewController::PublishCallbacks(pw::CallbackTable& table) {
  WindowController::PublishCallbacks(table);
  table.Add("OnClickReview", [this] { OnClickReview(); });
}

bool ReviewController::GetFlag() const {
  return S_Singleton() && S_Singleton()->GetShowReviewPopup();
}

void ReviewController::SetFlag(bool up) {
  if (S_Singleton()) S_Singleton()->SetShowReviewPopup(up);
}

void ReviewController::InitLanguage() {
  Singleton* s = S_Singleton();
  if (!s || !s->services_of_app().texts) return;
  const Localization& texts = *s->services_of_app().texts;
  ShowTexts(*node(), texts, s->GetLanguage());
}

void ReviewController::OnShow() {
  // Once per visit of the menu: the controller lives exactly as long as its screen.
  if (!language_set_) {
    language_set_ = true;
    InitLanguage();
  }
}

void ReviewController::OnClickReview() {
  if (SoundsController* s = SC_Sounds()) s->PlayClick();
  if (!shown() || closing()) return;
  // Set before the close starts, because OnHide reads it to tell this close from a plain one.
  bReview_ = true;
  StartClose();
}

void ReviewController::OnHide() {
  if (!bReview_) return;
  // Cleared first, so a later plain close does not open the store again.
  bReview_ = false;
  Review();
}

void ReviewController::Review() {
  Singleton* s = S_Singleton();
  if (!s || !s->services_of_app().product) return;
  // An edition without a page gives an empty address, which GuardUrl turns down before a gate is
  // built.
  std::string url = s->services_of_app().product->ReviewUrl(s->GetMarket());
  (void)ParentalGateController::GuardUrl(url);
}

}  // namespace pennywhim
