/*
 * Reads the main menu's node references from its layout, prepares the screen once in Start, then
 * answers taps and the back key. Taps arrive through the callback table; an accepted Play sets
 * play_pending_ and leaves the screen change to a delayed task, and from then on the other tap
 * handlers return at once. Handlers that open a page take its address from the product data and
 * pass it to Open, which puts the grown-up check in front. Language, store edition, popup flags
 * and the promoted-app number live in the shared Singleton, which is tested for null before use.
 */
#include "app/MenuController.h"

#include <string>

#include "app/Localization.h"
#include "app/ParentalGateController.h"
#include "app/ProductConfig.h"
#include "app/ReviewController.h"
#include "app/Singleton.h"
#include "app/SoundsController.h"
#include "app/StorageClearedNotice.h"
#include "app/TextRef.h"
#include "platform/core/Node.h"
#include "platform/core/Services.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/resources/Resources.h"
#include "platform/screen/FieldReader.h"
#include "platform/screen/ScreenManager.h"
#include "platform/storage/Keeping.h"
#include "platform/tasks/TaskScheduler.h"

namespace pennywhim {

pw::Status MenuController::Configure(pw::FieldReader& reader) {
  if (pw::Status st = reader.OnlyKnown({"GO_WindowReview", "GO_ButtonReview", "GO_ButtonOtherGames",
                                        "Txt_Privacy", "GO_Title", "GO_TovarinAd1", "GO_TovarinAd2",
                                        "GO_TovarinAd3", "GO_TovarinAd4", "GO_TovarinAd5"});
      !st) {
    return st;
  }
  // All five references are read while the list is being built, before the first status is tested.
  // The first failure in list order is returned, and fields after it may already be set.
  for (pw::Status st : {reader.NodeReference("GO_WindowReview", GO_WindowReview),
                        reader.NodeReference("GO_ButtonReview", GO_ButtonReview),
                        reader.NodeReference("GO_ButtonOtherGames", GO_ButtonOtherGames),
                        reader.NodeReference("Txt_Privacy", Txt_Privacy),
                        reader.NodeReference("GO_Title", GO_Title)}) {
    if (!st) return st;
  }
  // Field names count from 1 and the array from 0: i = 0 reads "GO_TovarinAd1" into slot 0, i = 4
  // reads "GO_TovarinAd5" into slot 4.
  for (int i = 0; i < 5; ++i) {
    std::string key = "GO_TovarinAd" + std::to_string(i + 1);
    if (pw::Status st = reader.NodeReference(key.c_str(), GO_TovarinAd[i]); !st) return st;
  }
  return pw::Status::Ok();
}

// Each entry captures this, so the table's callbacks must not run once the controller is gone.
void MenuController::PublishCallbacks(pw::CallbackTable& table) {
  table.Add("OnClickPlay", [this] { OnClickPlay(); });
  table.Add("OnClickExit", [this] { OnClickExit(); });
  table.Add("OnClickWindowReview", [this] { OnClickWindowReview(); });
  table.Add("OnClickOtherGames", [this] { OnClickOtherGames(); });
  table.AddInt("OnClickAd", [this](int flag) { OnClickAd(flag); });
  table.Add("OnClickPrivacy", [this] { OnClickPrivacy(); });
}

SoundsController* MenuController::SC_Sounds() const { return SoundsController::OfScreen(node()); }

ReviewController* MenuController::review() const {
  return GO_WindowReview ? GO_WindowReview->GetComponent<ReviewController>() : nullptr;
}

void MenuController::Start() {
  Singleton* s = Singleton::Get();
  if (!s) return;
  const AppServices& app = s->services_of_app();
  if (app.device) {
    app.device->SetKeepAwake(true);
    app.device->SetMultiTouch(false);
  }
  // Music already playing is left alone, so coming back to the menu does not start it over.
  if (!s->IsPlayMusic()) s->PlayMusic();
  if (services() && services()->resources) {
    // While the child is on the menu, the web build fetches the work screens' art ahead, the
    // fonts of the language shown first.
    pw::ResourceGroups& groups = services()->resources->groups();
    if (app.texts) groups.RequestLanguage(app.texts->Code(s->GetLanguage()));
    groups.FetchAllInBackground();
  }
  if (pw::Node* window = GO_WindowReview.get()) window->SetActive(false);

  // The title's children stand in language order: with shown = 2 the child at index 2 is activated
  // and the rest are hidden. An index past the last child hides them all.
  if (pw::Node* titles = GO_Title.get()) {
    const int shown = Localization::Effective(s->GetLanguage());
    for (std::size_t i = 0; i < titles->child_count(); ++i) {
      titles->child(i)->SetActive(static_cast<int>(i) == shown);
    }
  }

  // Edition 0 (Google Play) skips this block: the review button keeps its layout position and the
  // promoted-app number does not advance.
  if (s->GetMarket() != 0) {
    if (pw::Node* button = GO_ButtonReview.get()) button->set_position(V_Position);
    if (pw::Node* other = GO_ButtonOtherGames.get()) other->SetActive(true);
    // The stored number picks the app for this visit: 3 activates slot 2 and stores 4, while 5
    // activates slot 4 and stores 0, so the visit after that shows none. The range test keeps the
    // array index valid for other stored values.
    const int ad = s->GetTovarinAds();
    if (ad >= 1 && ad <= 5 && GO_TovarinAd[ad - 1]) GO_TovarinAd[ad - 1]->SetActive(true);
    s->SetTovarinAds(NextTovarinAds(ad));
  }

  if (app.texts) ShowTexts(*node(), *app.texts, s->GetLanguage());
  // Once per start at most, on the first screen a child sees after the intro.
  if (pw::TakeStorageCleared()) (void)StorageClearedNotice::Show(*node());

  if (app.device && app.device->platform() == pw::Platform::kAndroid &&
      !app.device->IsDevelopmentRun()) {
    s->SetAndroidSDK(app.device->AndroidApiLevel());
  }
}

void MenuController::Update() {
  if (!services() || !services()->input || !services()->input->KeyDown(pw::Key::Back)) return;
  Singleton* s = Singleton::Get();
  // The review window, the grown-up check or a notice takes the key.
  if (s && (s->GetShowReviewPopup() || s->GetShowParentalGate() || s->GetShowInfoPopup())) return;
  // Quit is called directly because OnClickExit returns early once play_pending_ is set.
  Quit();  // the back key still quits while Play hands over
}

// The Singleton and the services are fetched after the wait, so no pointer to them is held while
// the task sleeps. Load state 1 means the scene screen, and it is set before the loading screen is
// requested so that it is in place when that screen starts.
pw::Task MenuController::PlayAfterDelay() {
  co_await pw::Seconds(kPlayDelay);
  if (Singleton* s = Singleton::Get()) s->SetLoadState(1);
  if (services() && services()->screens) services()->screens->Load("03.Loading");
}

void MenuController::OnClickPlay() {
  if (play_pending_) return;  // one hand-over, however often Play is pressed meanwhile
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayGame();
  // Set before the task starts, so a second press cannot start another one. Nothing in this class
  // clears it: an accepted Play holds for the life of this controller.
  play_pending_ = true;
  if (services() && services()->tasks) services()->tasks->Start(*this, "Play", PlayAfterDelay());
}

void MenuController::OnClickExit() {
  if (play_pending_) return;  // the menu is on its way out
  Quit();
}

// Shared by the exit button and the back key; the quit function may be unset, so it is tested
// before the call.
void MenuController::Quit() {
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  Singleton* s = Singleton::Get();
  if (s && s->services_of_app().quit) s->services_of_app().quit();
}

void MenuController::OnClickWindowReview() {
  if (play_pending_) return;  // the menu is on its way out
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  if (ReviewController* window = review()) window->Open();
}

// The result is dropped: false only means that no question was asked, and the menu has nothing to
// undo then.
void MenuController::Open(const std::string& url) const {
  // Every address leaves the app: a grown-up lets it through.
  (void)ParentalGateController::GuardUrl(url);
}

void MenuController::OnClickOtherGames() {
  if (play_pending_) return;  // the menu is on its way out
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  Singleton* s = Singleton::Get();
  if (s && s->services_of_app().product) {
    Open(s->services_of_app().product->OtherGamesUrl(s->GetMarket()));
  }
}

// iFlag is the app's number from 1 to 5, not an array index. Other numbers, and the ONE store
// edition, give an empty address, which opens nothing.
void MenuController::OnClickAd(int iFlag) {
  if (play_pending_) return;  // the menu is on its way out
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  Singleton* s = Singleton::Get();
  if (s && s->services_of_app().product) {
    Open(s->services_of_app().product->PromotedAppUrl(s->GetMarket(), iFlag));
  }
}

void MenuController::OnClickPrivacy() {
  if (play_pending_) return;  // the menu is on its way out
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  Singleton* s = Singleton::Get();
  if (s && s->services_of_app().product) Open(s->services_of_app().product->PrivacyUrl());
}

}  // namespace pennywhim
