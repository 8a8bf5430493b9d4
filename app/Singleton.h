#pragma once
// The one global state object: stored settings, the values one screen hands to the next, the
// window flags, the fixed limits and the music player. It lives on a node of its own that stays
// across screen changes; a second copy (a screen that carries one) destroys itself and leaves the
// living one in place.

#include "app/AppServices.h"
#include "app/Market.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Trackable.h"

namespace pennywhim {

class AudioSourceComponent;

// Preference keys and their defaults when absent.
namespace prefs {
inline constexpr const char* kLanguage = "Language";
inline constexpr const char* kMusicVolume = "MusicVolume";
inline constexpr const char* kSoundVolume = "SoundVolume";
inline constexpr const char* kSTutorial = "STutorial";
inline constexpr const char* kATutorial = "ATutorial";
inline constexpr const char* kMTutorial = "MTutorial";
inline constexpr const char* kMovieFade = "MovieFade";
inline constexpr const char* kMoviePage = "MoviePage";
inline constexpr const char* kMovieAuto = "MovieAuto";
inline constexpr const char* kDarkMode = "DarkMode";
// The child was told why the microphone is wanted and the platform said yes: later recordings
// go straight to the microphone.
inline constexpr const char* kMicrophoneGranted = "MicrophoneGranted";
inline constexpr const char* kTovarinAds = "TovarinAds";
// Written on the first start: later starts are a returning child's, who gets the short intro.
inline constexpr const char* kStartedBefore = "StartedBefore";
}  // namespace prefs

class Singleton : public pw::Behaviour {
 public:
  explicit Singleton(AppServices services);
  ~Singleton() override;

  // The living global state, or null before it exists.
  static Singleton* Get() { return instance; }

  const char* TypeName() const override { return "Singleton"; }
  const AppServices& services_of_app() const { return app_; }
  bool is_instance() const { return instance == this; }

  // Loads the stored settings and prepares the music player; run once, when the object starts.
  void fInit();

  // Music (the player follows the active screen).
  void PlayMusic();
  void StopMusic();
  bool IsPlayMusic() const;
  pw::AudioSource* music_player() const;
  // How often the music was started from its beginning this run (diagnostics, tests).
  int music_starts() const { return music_starts_; }

  // The app goes to the background: whatever was written without a flush is kept now.
  void OnApplicationPause();
  // How often the app went to the background this run: a gesture that began before the latest
  // pause is over, whatever the pointer says.
  int pause_count() const { return pause_count_; }

  // The app had started on this device before this run (its stored marker was there).
  bool started_before() const { return started_before_; }
  int GetMarket() const { return iMarket; }
  int GetTovarinAds() const { return TovarinAds; }
  float GetMusicVolume() const { return fMusicVolume; }
  float GetSoundVolume() const { return fSoundVolume; }
  int GetLanguage() const { return iLanguage; }
  int GetAndroidSDK() const { return iAndroidSDK; }
  int GetMovieData() const { return iMovieData; }
  int GetLoadState() const { return iLoadState; }
  bool GetSTutorial() const { return bSTutorial; }
  bool GetATutorial() const { return bATutorial; }
  bool GetMTutorial() const { return bMTutorial; }
  int GetAvatarEdit() const { return iAvatarEditData; }
  int GetAvatarSaveMax() const { return iAvatarSaveMax; }
  int GetSceneSaveMax() const { return iSceneSaveMax; }
  int GetMovieSaveMax() const { return iMovieSaveMax; }
  bool GetShowSettingPopup() const { return bShowSettingPopup; }
  bool GetShowInfoPopup() const { return bShowInfoPopup; }
  bool GetShowSaveLoadPopup() const { return bShowSaveLoadPopup; }
  bool GetShowTutorialPopup() const { return bShowTutorialPopup; }
  bool GetShowMoreAppsPopup() const { return bShowMoreAppsPopup; }
  bool GetShowReviewPopup() const { return bShowReviewPopup; }
  bool GetShowParentalGate() const { return bShowParentalGate; }
  int GetMaxAvatarCount() const { return iMaxAvatarCount; }
  int GetMaxItemCount() const { return iMaxItemCount; }
  int GetMaxFrameCount() const { return iMaxFrameCount; }
  bool GetMovieFade() const { return bMovieFade; }
  bool GetMoviePage() const { return bMoviePage; }
  int GetMovieAuto() const { return iMovieAuto; }
  bool GetDarkMode() const { return bDarkMode; }
  bool GetMicrophoneGranted() const { return bMicrophoneGranted; }
  float GetScrollX() const { return fAvatarScrollX; }
  // The windows during which the scene stage ignores presses and releases.
  bool GetTouchBlocked() const {
    return bShowSettingPopup || bShowTutorialPopup || bShowInfoPopup || bShowMoreAppsPopup ||
           bShowSaveLoadPopup || bShowParentalGate;
  }

  void SetLanguage(int value);
  void SetMusicVolume(float value);
  void SetSoundVolume(float value);
  void SetSTutorial(bool value);
  void SetATutorial(bool value);
  void SetMTutorial(bool value);
  void SetMovieFade(bool value);
  void SetMoviePage(bool value);
  void SetMovieAuto(int value);
  void SetDarkMode(bool value);
  void SetMicrophoneGranted(bool value);
  void SetTovarinAds(int value);
  void SetLoadState(int value) { iLoadState = value; }
  void SetAvatarEdit(int value) { iAvatarEditData = value; }
  void SetMovieData(int value) { iMovieData = value; }
  void SetAndroidSDK(int value) { iAndroidSDK = value; }
  void SetScrollX(float value) { fAvatarScrollX = value; }
  void SetShowSettingPopup(bool value) { bShowSettingPopup = value; }
  void SetShowInfoPopup(bool value) { bShowInfoPopup = value; }
  void SetShowSaveLoadPopup(bool value) { bShowSaveLoadPopup = value; }
  void SetShowTutorialPopup(bool value) { bShowTutorialPopup = value; }
  void SetShowMoreAppsPopup(bool value) { bShowMoreAppsPopup = value; }
  void SetShowReviewPopup(bool value) { bShowReviewPopup = value; }
  void SetShowParentalGate(bool value) { bShowParentalGate = value; }

  // The music clip of a screen, or null for screens that keep the clip already set.
  static const char* MusicClipFor(const std::string& screen);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Flush();

  static Singleton* instance;

  AppServices app_;
  pw::Ref<AudioSourceComponent> AS_Music;
  bool initialised_ = false;
  bool started_before_ = false;
  int music_starts_ = 0;
  int pause_count_ = 0;

  int iMarket = kMarket;
  int TovarinAds = 0;
  float fMusicVolume = 1;
  float fSoundVolume = 1;
  int iLanguage = 0;
  int iAndroidSDK = 0;
  int iMovieData = 0;
  int iLoadState = 0;
  bool bSTutorial = true;
  bool bATutorial = true;
  bool bMTutorial = true;
  int iAvatarEditData = -1;
  const int iAvatarSaveMax = 1000;
  const int iSceneSaveMax = 1000;
  const int iMovieSaveMax = 1000;
  bool bShowSettingPopup = false;
  bool bShowInfoPopup = false;
  bool bShowSaveLoadPopup = false;
  bool bShowTutorialPopup = false;
  bool bShowMoreAppsPopup = false;
  bool bShowReviewPopup = false;
  bool bShowParentalGate = false;
  const int iMaxAvatarCount = 20;
  const int iMaxItemCount = 100;
  const int iMaxFrameCount = 30;
  bool bMovieFade = true;
  bool bMoviePage = false;
  int iMovieAuto = 0;
  bool bDarkMode = false;
  bool bMicrophoneGranted = false;
  float fAvatarScrollX = 0;
};

}  // namespace pennywhim
