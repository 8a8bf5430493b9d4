#include "app/SideMenu.h"

#include <algorithm>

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

SideMenu::SideMenu(Nodes nodes, std::vector<const pw::NodeRef*> captions,
                   std::span<const char* const> caption_keys, std::function<void()> play_click)
    : nodes_(nodes),
      captions_(std::move(captions)),
      caption_keys_(caption_keys),
      play_click_(std::move(play_click)) {}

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
  const std::size_t n = std::min(captions_.size(), caption_keys_.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (captions_[i]) SetText(*captions_[i], texts->Get(language, caption_keys_[i]));
  }
}

void SideMenu::Toggle() {
  if (play_click_) play_click_();
  if (open_) return Close();
  ShowCaptions();
  SetShown(nodes_.panel, true);
  SetShown(nodes_.entries, true);
  open_ = true;
}

void SideMenu::Close() {
  SetShown(nodes_.panel, false);
  SetShown(nodes_.entries, false);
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
  if (auto* settings = WindowOf<SettingController>(nodes_.settings_window)) settings->Open();
}

void SideMenu::OpenTutorial() {
  Close();
  if (auto* tutorial = WindowOf<TutorialController>(nodes_.tutorial_window)) {
    tutorial->OpenFromMenu();  // its click, its flag, its window
  } else if (play_click_) {
    play_click_();
  }
}

void SideMenu::OpenMoreApps() {
  if (play_click_) play_click_();
  Close();
  if (auto* more = WindowOf<MoreAppsController>(nodes_.more_apps_window)) more->Open();
}

}  // namespace pennywhim
