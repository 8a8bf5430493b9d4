/*
 * Adds the promoted-apps content to the shared window behaviour of WindowController. The base
 * class handles its own fields and callbacks, while the overrides here supply the flag that says
 * the window is up, the texts and the tap on an app. The flag is kept in Singleton, where code
 * outside this window can read it.
 */
#include "app/MoreAppsController.h"

#include <string>

#include "app/Localization.h"
#include "app/ParentalGateController.h"
#include "app/ProductConfig.h"
#include "app/Singleton.h"
#include "app/SoundsController.h"
#include "app/TextRef.h"
#include "platform/screen/FieldReader.h"

namespace pennywhim {

pw::Status MoreAppsController::Configure(pw::FieldReader& reader) {
  if (pw::Status st =
          reader.OnlyKnown({"GO_Panel", "Txt_Header", "Txt_Title1", "Txt_Title2", "Txt_Title3",
                            "Txt_Title4", "Txt_Title5", "Txt_Button1", "Txt_Button2", "Txt_Button3",
                            "Txt_Button4", "Txt_Button5"});
      !st) {
    return st;
  }
  if (pw::Status st = ConfigureWindow(reader); !st) return st;
  if (pw::Status st = reader.NodeReference("Txt_Header", Txt_Header); !st) return st;
  // Each pass reads one title and button pair; i = 0 reads Txt_Title1 and Txt_Button1 into slot 0.
  for (int i = 0; i < 5; ++i) {
    std::string title = "Txt_Title" + std::to_string(i + 1);
    std::string button = "Txt_Button" + std::to_string(i + 1);
    if (pw::Status st = reader.NodeReference(title.c_str(), Txt_Title[i]); !st) return st;
    if (pw::Status st = reader.NodeReference(button.c_str(), Txt_Button[i]); !st) return st;
  }
  return pw::Status::Ok();
}

void MoreAppsController::PublishCallbacks(pw::CallbackTable& table) {
  // The base callbacks must be published too, since this override replaces the base method.
  WindowController::PublishCallbacks(table);
  table.AddInt("OnClickAd", [this](int flag) { OnClickAd(flag); });
}

// Without a Singleton the window counts as closed, and SetFlag does nothing.
bool MoreAppsController::GetFlag() const {
  return S_Singleton() && S_Singleton()->GetShowMoreAppsPopup();
}

void MoreAppsController::SetFlag(bool up) {
  if (S_Singleton()) S_Singleton()->SetShowMoreAppsPopup(up);
}

// Sets the texts under this node in the language current at the time of the call; without a
// Singleton or texts they stay as they are.
void MoreAppsController::ChangeTitle() {
  Singleton* s = S_Singleton();
  if (!s || !s->services_of_app().texts) return;
  const Localization& texts = *s->services_of_app().texts;
  const int language = s->GetLanguage();
  ShowTexts(*node(), texts, language);
}

// The click sounds before the checks, so a tap is heard even when no address can be built. The
// address depends on the store edition and iFlag, and goes through the parental gate as on the
// menu.
void MoreAppsController::OnClickAd(int iFlag) {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  Singleton* s = S_Singleton();
  if (!s || !s->services_of_app().product) return;
  std::string url = s->services_of_app().product->PromotedAppUrl(s->GetMarket(), iFlag);
  (void)ParentalGateController::GuardUrl(url);
}

}  // namespace pennywhim
