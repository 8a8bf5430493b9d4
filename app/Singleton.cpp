#include "app/Singleton.h"

#include <string>
#include <type_traits>

#include "app/AudioSourceComponent.h"
#include "app/Localization.h"
#include "platform/audio/Audio.h"
#include "platform/core/Node.h"
#include "platform/core/Services.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Preferences.h"
#include "platform/resources/Resources.h"
#include "platform/screen/ScreenManager.h"

namespace pennywhim {

Singleton* Singleton::instance = nullptr;

Singleton::Singleton(AppServices services) : app_(std::move(services)) {}

// Clears the pointer even if OnDestroy has not run. The comparison matters in both places: a
// second copy that goes away must not clear the pointer to the living one.
Singleton::~Singleton() {
  if (instance == this) instance = nullptr;
}

void Singleton::Awake() {
  if (instance != nullptr && instance != this) {
    // A screen brought its own copy; the living one keeps every value.
    node()->Destroy();
    return;
  }
  instance = this;
  fInit();
}

void Singleton::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Singleton::fInit() {
  if (initialised_) return;
  initialised_ = true;
  if (app_.engine) {
    app_.engine->SetVSync(false);
    app_.engine->SetTargetFrameRate(60);
  }
  pw::Preferences* p = app_.preferences;
  const int system_language = app_.device ? app_.device->SystemLanguageIndex() : 0;
  if (p) {
    TovarinAds = p->GetInt(prefs::kTovarinAds, 0);
    fMusicVolume = p->GetFloat(prefs::kMusicVolume, 1);
    fSoundVolume = p->GetFloat(prefs::kSoundVolume, 1);
    iLanguage = p->GetInt(prefs::kLanguage, system_language);
    bSTutorial = p->GetBool(prefs::kSTutorial, true);
    bATutorial = p->GetBool(prefs::kATutorial, true);
    bMTutorial = p->GetBool(prefs::kMTutorial, true);
    bMovieFade = p->GetBool(prefs::kMovieFade, true);
    bMoviePage = p->GetBool(prefs::kMoviePage, false);
    iMovieAuto = p->GetInt(prefs::kMovieAuto, 0);
    bDarkMode = p->GetBool(prefs::kDarkMode, false);
    bMicrophoneGranted = p->GetBool(prefs::kMicrophoneGranted, false);
    started_before_ = p->GetBool(prefs::kStartedBefore, false);
    if (!started_before_) {
      p->SetBool(prefs::kStartedBefore, true);
      Flush();
    }
  } else {
    iLanguage = system_language;
  }
  // The CJK face of every text follows the app's language.
  if (app_.engine) app_.engine->SetTextLanguage(iLanguage);
  bShowSettingPopup = bShowInfoPopup = bShowSaveLoadPopup = false;
  bShowTutorialPopup = bShowMoreAppsPopup = bShowReviewPopup = false;
  bShowParentalGate = false;

  if (node()) AS_Music = node()->GetComponent<AudioSourceComponent>();
  if (AS_Music) AS_Music->source().SetIgnoreListenerVolume(true);
  if (app_.audio) app_.audio->SetListenerVolume(fSoundVolume);
  if (AS_Music && AS_Music->source().ignore_listener_volume()) {
    AS_Music->source().SetVolume(fMusicVolume);
  }
}

void Singleton::Flush() {
  if (app_.preferences) (void)app_.preferences->Flush();
}

void Singleton::OnApplicationPause() {
  ++pause_count_;
  Flush();
}

const char* Singleton::MusicClipFor(const std::string& screen) {
  if (screen == "01.Intro" || screen == "02.Main") return "Music/Main";
  if (screen == "04.Scene") return "Music/Scene";
  if (screen == "05.Avatar") return "Music/Avatar";
  if (screen == "06.Studio") return "Music/Studio";
  return nullptr;
}

pw::AudioSource* Singleton::music_player() const {
  return AS_Music ? &AS_Music->source() : nullptr;
}

void Singleton::PlayMusic() {
  if (!AS_Music) return;
  std::string screen;
  if (services() && services()->screens) screen = services()->screens->current_name();
  // On a screen without a clip of its own the path is left alone, so Play starts whichever clip
  // was set before.
  if (const char* clip = MusicClipFor(screen)) AS_Music->SetClipPath(clip);
  AS_Music->source().Play();
  ++music_starts_;
}

void Singleton::StopMusic() {
  if (AS_Music) AS_Music->source().Stop();
}

bool Singleton::IsPlayMusic() const { return AS_Music && AS_Music->source().IsPlaying(); }

void Singleton::SetLanguage(int value) {
  iLanguage = value;
  if (app_.engine) app_.engine->SetTextLanguage(value);
  // The web build fetches the fonts of a language that needs big ones (CJK) when it is chosen.
  if (app_.engine && app_.texts)
    app_.engine->resources().groups().RequestLanguage(app_.texts->Code(value));
  if (app_.preferences) app_.preferences->SetInt(prefs::kLanguage, value);
}

void Singleton::SetMusicVolume(float value) {
  fMusicVolume = value;
  if (AS_Music && AS_Music->source().ignore_listener_volume()) {
    AS_Music->source().SetVolume(value);
  }
  if (app_.preferences) app_.preferences->SetFloat(prefs::kMusicVolume, value);
}

void Singleton::SetSoundVolume(float value) {
  fSoundVolume = value;
  if (app_.audio) app_.audio->SetListenerVolume(value);
  if (app_.preferences) app_.preferences->SetFloat(prefs::kSoundVolume, value);
}

// Any Type other than bool goes to SetInt, so a float setting would need a branch of its own. The
// expansion is not a template, which means both branches must compile for each Type used.
#define PW_FLUSHED_SETTER(Name, Field, Key, Type) \
  void Singleton::Name(Type value) {              \
    Field = value;                                \
    if (app_.preferences) {                       \
      if constexpr (std::is_same_v<Type, bool>) { \
        app_.preferences->SetBool(Key, value);    \
      } else {                                    \
        app_.preferences->SetInt(Key, value);     \
      }                                           \
    }                                             \
    Flush();                                      \
  }

PW_FLUSHED_SETTER(SetSTutorial, bSTutorial, prefs::kSTutorial, bool)
PW_FLUSHED_SETTER(SetATutorial, bATutorial, prefs::kATutorial, bool)
PW_FLUSHED_SETTER(SetMTutorial, bMTutorial, prefs::kMTutorial, bool)
PW_FLUSHED_SETTER(SetMovieFade, bMovieFade, prefs::kMovieFade, bool)
PW_FLUSHED_SETTER(SetMoviePage, bMoviePage, prefs::kMoviePage, bool)
PW_FLUSHED_SETTER(SetMovieAuto, iMovieAuto, prefs::kMovieAuto, int)
PW_FLUSHED_SETTER(SetDarkMode, bDarkMode, prefs::kDarkMode, bool)
PW_FLUSHED_SETTER(SetMicrophoneGranted, bMicrophoneGranted, prefs::kMicrophoneGranted, bool)
PW_FLUSHED_SETTER(SetTovarinAds, TovarinAds, prefs::kTovarinAds, int)

#undef PW_FLUSHED_SETTER

}  // namespace pennywhim
