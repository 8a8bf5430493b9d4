#pragma once
// The settings window of the work screens: music volume, sound-effect volume and language. The
// volumes act while the sliders move; a new language changes only the index, so each text shows
// it the next time it is put on screen. Closing flushes the preferences.

#include "app/WindowController.h"

namespace pw {
class Dropdown;
class Slider;
}  // namespace pw

namespace pennywhim {

class SettingController : public WindowController {
 public:
  const char* TypeName() const override { return "SettingController"; }
  void PublishCallbacks(pw::CallbackTable& table) override;
  pw::Status Configure(pw::FieldReader& reader);

  // The controls take the global values (once, the first time the window is shown).
  void LoadConfig();
  void Slider_MusicVolume(float value);
  void Slider_SoundVolume(float value);
  void OnChangeLanguage(int index);
  void OnClickClose() override;

  float fMusicVolume() const { return fMusicVolume_; }
  float fSoundVolume() const { return fSoundVolume_; }
  pw::Slider* S_MusicVolume() const;
  pw::Slider* S_SoundVolume() const;
  pw::Dropdown* D_Language() const;

 protected:
  bool GetFlag() const override;
  void SetFlag(bool up) override;
  bool BackKeyCloses() const override;
  void OnShow() override;

 private:
  void Wire();
  bool Restoring() const;

  pw::NodeRef music_node_, sound_node_, language_node_;
  pw::NodeRef Txt_Title, Txt_Music, Txt_Sound, Txt_Language;
  float fMusicVolume_ = 1;
  float fSoundVolume_ = 1;
  bool config_loaded_ = false;
};

}  // namespace pennywhim
