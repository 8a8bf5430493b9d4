#include "app/SideMenu.h"

#include "app/MoreAppsController.h"
#include "app/SettingController.h"
#include "app/Singleton.h"
#include "app/TextRef.h"
#include "app/TutorialController.h"
#include "platform/core/CallbackTable.h"

namespace pennywhim {

namespace {

void SetShown(const pw::NodeRef* node, bool shown) {
  if (node && *node) (*node)->SetActive(shown);
}

template <typename Window>
Window* WindowOf(const pw::NodeRef* node) {
  return node && *node ? (*node)->GetComponent<Window>() : nullptr;
}

}  // namespace

SideMenu::SideMenu(Parts parts, std::function<void()> play_click)
    : parts_(std::move(parts)), play_click_(std::move(play_click)) {}

void SideMenu::Publish(pw::CallbackTable& table) {
  table.Add("OnClickMenu", [this] { Toggle(); });
  table.Add("OnClickSetting", [this] { OpenSettings(); });
  table.Add("OnClickTutorial", [this] { OpenTutorial(); });
  table.Add("OnClickMoreApps", [this] { OpenMoreApps(); });
}

void SideMenu::ShowCaptions() {
  const Singleton* s = Singleton::Get();
  const Localization* texts = s ? s->services_of_app().texts : nullptr;
  if (!texts) return;
  const int language = s->GetLanguage();
  for (const Caption& caption : parts_.captions) {
    if (caption.node) SetText(*caption.node, texts->Get(language, caption.key));
  }
}

void SideMenu::Toggle() {
  if (play_click_) play_click_();
  if (open_) return Close();
  ShowCaptions();
  SetShown(parts_.panel, true);
  SetShown(parts_.entries, true);
  open_ = true;
}

void SideMenu::Close() {
  SetShown(parts_.panel, false);
  SetShown(parts_.entries, false);
  open_ = false;
}

bool SideMenu::Back() {
  if (!open_) return false;
  Toggle();
  return true;
}

void SideMenu::OpenSettings() {
  if (play_click_) play_click_();
  Close();
  if (auto* settings = WindowOf<SettingController>(parts_.settings_window)) settings->Open();
}

void SideMenu::OpenTutorial() {
  Close();
  if (auto* tutorial = WindowOf<TutorialController>(parts_.tutorial_window)) {
    tutorial->OpenFromMenu();  // its click, its flag, its window
  } else if (play_click_) {
    play_click_();
  }
}

void SideMenu::OpenMoreApps() {
  if (play_click_) play_click_();
  Close();
  if (auto* more = WindowOf<MoreAppsController>(parts_.more_apps_window)) more->Open();
}

}  // namespace pennywhim
