/*
 * Connects the settings window's two sliders and its language list to the values in the shared
 * Singleton. The first OnShow wires the controls and then loads the values; later ones only close
 * the list and refresh the texts. Changes reach the Singleton at once through the handlers, and
 * OnClickClose flushes the preferences before the window starts to close. While the
 * BackupController on the same node is restoring, neither the back key nor the close button ends
 * the window.
 */
#include "app/SettingController.h"

#include <string>
#include <vector>

#include "app/BackupController.h"
#include "app/Localization.h"
#include "app/Singleton.h"
#include "app/SoundsController.h"
#include "app/TextRef.h"
#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/core/Services.h"
#include "platform/prefs/Preferences.h"
#include "platform/resources/Resources.h"
#include "platform/screen/FieldReader.h"
#include "platform/widgets/Dropdown.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/WidgetUtil.h"

namespace pennywhim {
namespace {

// The ink of the window's texts.
constexpr pw::Color kInk{0x4a / 255.f, 0x2f / 255.f, 0x5c / 255.f, 1};

}  // namespace

pw::Status SettingController::Configure(pw::FieldReader& reader) {
  if (pw::Status st = reader.OnlyKnown({"GO_Panel", "S_MusicVolume", "S_SoundVolume", "D_Language",
                                        "Txt_Title", "Txt_Music", "Txt_Sound", "Txt_Language"});
      !st) {
    return st;
  }
  // The list is built in order, ConfigureWindow first, and all of it runs before any status is
  // tested; the first failure in that order is returned.
  for (pw::Status st :
       {ConfigureWindow(reader), reader.NodeReference("S_MusicVolume", music_node_),
        reader.NodeReference("S_SoundVolume", sound_node_),
        reader.NodeReference("D_Language", language_node_),
        reader.NodeReference("Txt_Title", Txt_Title), reader.NodeReference("Txt_Music", Txt_Music),
        reader.NodeReference("Txt_Sound", Txt_Sound),
        reader.NodeReference("Txt_Language", Txt_Language)}) {
    if (!st) return st;
  }
  return pw::Status::Ok();
}

void SettingController::PublishCallbacks(pw::CallbackTable& table) {
  // The base class adds its own window callbacks first; without this call they would be missing
  // from the table.
  WindowController::PublishCallbacks(table);
  table.AddFloat("Slider_MusicVolume", [this](float v) { Slider_MusicVolume(v); });
  table.AddFloat("Slider_SoundVolume", [this](float v) { Slider_SoundVolume(v); });
  table.AddInt("OnChangeLanguage", [this](int i) { OnChangeLanguage(i); });
}

pw::Slider* SettingController::S_MusicVolume() const {
  return music_node_ ? music_node_->GetComponent<pw::Slider>() : nullptr;
}
pw::Slider* SettingController::S_SoundVolume() const {
  return sound_node_ ? sound_node_->GetComponent<pw::Slider>() : nullptr;
}
pw::Dropdown* SettingController::D_Language() const {
  return language_node_ ? language_node_->GetComponent<pw::Dropdown>() : nullptr;
}

bool SettingController::GetFlag() const {
  return S_Singleton() && S_Singleton()->GetShowSettingPopup();
}

void SettingController::SetFlag(bool up) {
  if (S_Singleton()) S_Singleton()->SetShowSettingPopup(up);
}

// A node without a BackupController counts as not restoring.
bool SettingController::Restoring() const {
  const BackupController* backup = node() ? node()->GetComponent<BackupController>() : nullptr;
  return backup && backup->restoring();
}

// A message dialog over the window (the info flag) has the back key for itself, and a running
// restore must not be cut off from its window.
bool SettingController::BackKeyCloses() const {
  return !(S_Singleton() && S_Singleton()->GetShowInfoPopup()) && !Restoring();
}

void SettingController::Wire() {
  if (pw::Slider* music = S_MusicVolume()) {
    music->on_value_changed =
        pw::widgets::Bind<float>(*this, [this](float v) { Slider_MusicVolume(v); });
  }
  if (pw::Slider* sound = S_SoundVolume()) {
    sound->on_value_changed =
        pw::widgets::Bind<float>(*this, [this](float v) { Slider_SoundVolume(v); });
  }
  if (pw::Dropdown* language = D_Language()) {
    const Localization* texts = S_Singleton() ? S_Singleton()->services_of_app().texts : nullptr;
    std::vector<std::string> names;
    for (int i = 0; i < Localization::kLanguageCount; ++i) {
      // Each name comes from that language's own table, so the entries do not depend on the
      // language in use. Without texts the index stands in: "0", "1" and so on. List position and
      // language index are the same number, which OnChangeLanguage relies on.
      names.push_back(texts ? texts->Get(i, "language_name") : std::to_string(i));
    }
    language->SetOptions(std::move(names));
    language->text_color = kInk;
    language->on_value_changed =
        pw::widgets::Bind<int>(*this, [this](int i) { OnChangeLanguage(i); });
  }
}

// The values are set without notifying, since a notification would run the change handlers and
// write the same values straight back to the Singleton. Without a Singleton the two volume fields
// keep their default of 1.
void SettingController::LoadConfig() {
  Singleton* s = S_Singleton();
  if (!s) return;
  fMusicVolume_ = s->GetMusicVolume();
  fSoundVolume_ = s->GetSoundVolume();
  if (pw::Slider* music = S_MusicVolume()) music->SetValueWithoutNotify(fMusicVolume_);
  if (pw::Slider* sound = S_SoundVolume()) sound->SetValueWithoutNotify(fSoundVolume_);
  if (pw::Dropdown* language = D_Language()) language->SetValueWithoutNotify(s->GetLanguage());
}

void SettingController::OnShow() {
  if (!config_loaded_) {
    config_loaded_ = true;
    // Wire comes first because it fills the language list; LoadConfig then selects an entry in it
    // by index.
    Wire();
    LoadConfig();
  }
  if (pw::Dropdown* language = D_Language()) language->Hide();
  Singleton* s = S_Singleton();
  if (!s || !s->services_of_app().texts) return;
  const Localization& texts = *s->services_of_app().texts;
  const int language = s->GetLanguage();
  ShowTexts(*node(), texts, language);
  // The list's caption names the entry chosen, which the list itself keeps.
  if (pw::Dropdown* list = D_Language()) list->SetValueWithoutNotify(list->value());
}

// Runs for each change the slider reports, so the volume is heard while the slider moves. The
// field keeps the value even when there is no Singleton to take it.
void SettingController::Slider_MusicVolume(float value) {
  fMusicVolume_ = value;
  if (Singleton* s = S_Singleton()) s->SetMusicVolume(value);
}

void SettingController::Slider_SoundVolume(float value) {
  fSoundVolume_ = value;
  if (Singleton* s = S_Singleton()) s->SetSoundVolume(value);
}

// Only the index is stored. No text is redrawn here; this window's texts change at the next
// OnShow, which reads the language again.
void SettingController::OnChangeLanguage(int index) {
  if (Singleton* s = S_Singleton()) s->SetLanguage(index);
}

void SettingController::OnClickClose() {
  // The screen below must not change a store while a restore moves works into them: the window
  // stays until the restore has said how it went.
  if (Restoring()) return;
  // The open list lies over the whole screen, outside the window: it goes before the window does.
  if (pw::Dropdown* language = D_Language()) language->Hide();
  // Past the restore check the close goes ahead whatever happens here: the flush result is
  // dropped, so a failed write does not hold the window open.
  if (SoundsController* sounds = SC_Sounds()) sounds->PlayClick();
  if (Singleton* s = S_Singleton(); s && s->services_of_app().preferences) {
    (void)s->services_of_app().preferences->Flush();
  }
  StartClose();
}

}  // namespace pennywhim
