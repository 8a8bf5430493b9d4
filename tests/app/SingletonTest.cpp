// The global state on its own: stored settings, their defaults and flush rules, the language
// chosen from the system, the volumes, and a second copy that must not replace the first.
#include <filesystem>

#include <gtest/gtest.h>

#include "app/AudioSourceComponent.h"
#include "app/Singleton.h"
#include "platform/audio/Audio.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/harness/TempDirectory.h"
#include "platform/prefs/Preferences.h"
#include "platform/storage/Storage.h"

namespace pennywhim {
namespace {

// One start of the app's global state over a data directory that outlives it.
struct Start {
  // The Singleton gets plain pointers to the members above, so they have to exist before its node
  // is built. Its music player is the audio component on the same node, which is added first. Once
  // the node is in the world, Singleton::Get() finds it.
  Start(const std::filesystem::path& dir, const std::string& locale)
      : storage(dir),
        preferences(storage),
        audio(pw::Audio::Options{.open_device = false}),
        device([&] {
          pw::Device::Facts facts;
          // The locale is given by the test, so the language of the machine running it has no
          // influence.
          facts.locale = locale;
          return facts;
        }()) {
    AppServices services;
    services.preferences = &preferences;
    services.audio = &audio;
    services.device = &device;
    auto node = std::make_unique<pw::Node>("Singleton");
    node->AddComponent<AudioSourceComponent>(audio, pw::AudioSource::Kind::kMusic);
    node->AddComponent<Singleton>(services);
    world.AddRoot(std::move(node));
  }
  // The world is emptied before any member goes, so the Singleton ends while the services it
  // points to are still alive.
  ~Start() { world.Clear(); }
  Singleton& state() { return *Singleton::Get(); }

  // The order of these members matters: preferences are built on storage, and C++ destroys members
  // in reverse, so the world goes first and the storage last.
  pw::Storage storage;
  pw::Preferences preferences;
  pw::Audio audio;
  pw::Device device;
  pw::World world;
};

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto temp = pw::TempDirectory::Create("pennywhim-singleton");
    ASSERT_TRUE(temp.ok());
    dir_.emplace(std::move(temp).value());
  }
  std::filesystem::path dir() const { return dir_->path(); }
  // Optional because the directory is made in SetUp, where a failure can be reported. Every test
  // gets its own, so no settings pass from one to another.
  std::optional<pw::TempDirectory> dir_;
};

TEST_F(SingletonTest, FirstStartDefaults) {
  Start app(dir(), "en_US");
  Singleton& s = app.state();
  EXPECT_EQ(s.GetMarket(), 0);
  EXPECT_EQ(s.GetTovarinAds(), 0);
  EXPECT_FLOAT_EQ(s.GetMusicVolume(), 1);
  EXPECT_FLOAT_EQ(s.GetSoundVolume(), 1);
  EXPECT_EQ(s.GetLanguage(), 0);
  // True means the tutorial is still to be shown.
  EXPECT_TRUE(s.GetSTutorial() && s.GetATutorial() && s.GetMTutorial());
  EXPECT_TRUE(s.GetMovieFade());
  EXPECT_FALSE(s.GetMoviePage());
  EXPECT_EQ(s.GetMovieAuto(), 0);
  EXPECT_FALSE(s.GetDarkMode());
  EXPECT_EQ(s.GetAvatarEdit(), -1);
  EXPECT_EQ(s.GetLoadState(), 0);
  EXPECT_EQ(s.GetAndroidSDK(), 0);
  EXPECT_FLOAT_EQ(s.GetScrollX(), 0);
  EXPECT_EQ(s.GetAvatarSaveMax(), 1000);
  EXPECT_EQ(s.GetSceneSaveMax(), 1000);
  EXPECT_EQ(s.GetMovieSaveMax(), 1000);
  EXPECT_EQ(s.GetMaxAvatarCount(), 20);
  EXPECT_EQ(s.GetMaxItemCount(), 100);
  EXPECT_EQ(s.GetMaxFrameCount(), 30);
  EXPECT_FALSE(s.GetShowSettingPopup() || s.GetShowInfoPopup() || s.GetShowSaveLoadPopup() ||
               s.GetShowTutorialPopup() || s.GetShowMoreAppsPopup() || s.GetShowReviewPopup());
  ASSERT_NE(s.music_player(), nullptr);
  // Music ignores the listener's volume, which is what lets the two volume settings work apart
  // from each other.
  EXPECT_TRUE(s.music_player()->ignore_listener_volume());
  // If reading stored the default, the language found at the first start would be fixed and could
  // no longer follow the system.
  EXPECT_FALSE(app.preferences.HasKey("Language")) << "reading a default writes nothing";
}

TEST_F(SingletonTest, FirstLanguageComesFromTheSystemUntilOneIsChosen) {
  struct Case {
    const char* locale;
    int language;
  };
  // Chinese needs a region: zh_CN gives 3 and zh_TW gives 4, but zh alone gives English, 0. So
  // does nl_NL, a language without a table.
  for (Case c :
       {Case{"th_TH", 10}, Case{"zh", 0}, Case{"zh_CN", 3}, Case{"zh_TW", 4}, Case{"ja_JP", 1},
        Case{"ko_KR", 2}, Case{"pt_BR", 8}, Case{"id_ID", 13}, Case{"nl_NL", 0}}) {
    auto temp = pw::TempDirectory::Create("pennywhim-language");
    ASSERT_TRUE(temp.ok());
    Start app(temp->path(), c.locale);
    EXPECT_EQ(app.state().GetLanguage(), c.language) << c.locale;
  }
  {
    Start first(dir(), "th_TH");
    ASSERT_EQ(first.state().GetLanguage(), 10);
    first.state().SetLanguage(5);
    // SetLanguage does not flush by itself; the pause writes the choice out. The first app then
    // ends before the second starts, since only one Singleton can be current.
    first.state().OnApplicationPause();
  }
  Start later(dir(), "th_TH");
  EXPECT_EQ(later.state().GetLanguage(), 5) << "the stored choice wins over the system";
}

TEST_F(SingletonTest, OnlyTheFlushingSettersWriteThrough) {
  // Held by pointer so that the app can be ended in the middle of the test. The references app and
  // s must not be used after that.
  auto app_owner = std::make_unique<Start>(dir(), "en_US");
  Start& app = *app_owner;
  Singleton& s = app.state();
  s.SetLanguage(3);
  s.SetMusicVolume(0.25f);
  s.SetSoundVolume(0.75f);
  EXPECT_TRUE(app.preferences.HasUnflushedChanges());
  {
    // A second Preferences over the same storage sees only what was flushed, so it shows what is
    // on disk and not what the app holds in memory.
    pw::Preferences on_disk(app.storage);
    EXPECT_FALSE(on_disk.HasKey("Language"));
  }
  // Each of these writes its key and flushes everything written before it.
  struct Flushing {
    const char* key;
    std::function<void()> set;
  };
  const Flushing setters[] = {
      {"STutorial", [&] { s.SetSTutorial(false); }}, {"ATutorial", [&] { s.SetATutorial(false); }},
      {"MTutorial", [&] { s.SetMTutorial(false); }}, {"MovieFade", [&] { s.SetMovieFade(false); }},
      {"MoviePage", [&] { s.SetMoviePage(true); }},  {"MovieAuto", [&] { s.SetMovieAuto(2); }},
      {"DarkMode", [&] { s.SetDarkMode(true); }},    {"TovarinAds", [&] { s.SetTovarinAds(4); }},
  };
  // The first setter also carries out the language and the volumes that were waiting, so Language
  // is already 3 on disk after STutorial. The default of -1 tells a missing key from a stored 0.
  for (const Flushing& f : setters) {
    f.set();
    EXPECT_FALSE(app.preferences.HasUnflushedChanges()) << f.key;
    pw::Preferences on_disk(app.storage);
    EXPECT_TRUE(on_disk.HasKey(f.key)) << f.key;
    EXPECT_EQ(on_disk.GetInt("Language", -1), 3) << f.key;
  }
  // Memory-only values never reach the store.
  s.SetLoadState(2);
  s.SetAvatarEdit(7);
  s.SetMovieData(3);
  s.SetScrollX(0.5f);
  s.SetAndroidSDK(33);
  EXPECT_FALSE(app.preferences.HasUnflushedChanges());
  app_owner.reset();  // the app ends

  Start again(dir(), "en_US");
  EXPECT_FALSE(again.state().GetSTutorial());
  EXPECT_FALSE(again.state().GetMovieFade());
  EXPECT_TRUE(again.state().GetMoviePage());
  EXPECT_EQ(again.state().GetMovieAuto(), 2);
  EXPECT_TRUE(again.state().GetDarkMode());
  EXPECT_EQ(again.state().GetTovarinAds(), 4);
  // The volume setter did not flush, but the next flushing setter took the value along.
  EXPECT_FLOAT_EQ(again.state().GetMusicVolume(), 0.25f);
  // The 2 and the 7 set before the end are gone, and both values are back at their defaults.
  EXPECT_EQ(again.state().GetLoadState(), 0);
  EXPECT_EQ(again.state().GetAvatarEdit(), -1);
}

TEST_F(SingletonTest, MusicVolumeReachesOnlyTheMusicAndSoundVolumeOnlyTheListener) {
  {
    // The volumes are stored before the app starts, to show that a start applies them to the
    // player and the listener without any setter being called. The flush is needed because a new
    // Preferences reads only what was written.
    pw::Storage storage(dir());
    pw::Preferences p(storage);
    p.SetFloat("MusicVolume", 0.3f);
    p.SetFloat("SoundVolume", 0.6f);
    ASSERT_TRUE(p.Flush().ok());
  }
  Start app(dir(), "en_US");
  pw::AudioSource* music = app.state().music_player();
  EXPECT_FLOAT_EQ(music->volume(), 0.3f);
  EXPECT_FLOAT_EQ(app.audio.listener_volume(), 0.6f);
  // Zero is a real volume and must not be taken for a missing value. The listener stays at 0.6.
  app.state().SetMusicVolume(0);
  EXPECT_FLOAT_EQ(music->volume(), 0);
  EXPECT_FLOAT_EQ(app.audio.listener_volume(), 0.6f);
  app.state().SetSoundVolume(0);
  EXPECT_FLOAT_EQ(app.audio.listener_volume(), 0);
  EXPECT_FLOAT_EQ(music->volume(), 0);
  // The listener is at 0 here, yet the music can still be turned up to 0.8.
  app.state().SetMusicVolume(0.8f);
  EXPECT_FLOAT_EQ(music->volume(), 0.8f);
}

TEST_F(SingletonTest, ASecondCopyDestroysItselfAndKeepsTheFirst) {
  Start app(dir(), "en_US");
  Singleton* first = Singleton::Get();
  // Values other than the defaults, so it would show if the copy replaced the first or reset its
  // state.
  first->SetLoadState(3);
  first->SetShowInfoPopup(true);
  AppServices services;
  services.preferences = &app.preferences;
  auto copy = std::make_unique<pw::Node>("Singleton");
  copy->AddComponent<AudioSourceComponent>(app.audio, pw::AudioSource::Kind::kMusic);
  Singleton& second = copy->AddComponent<Singleton>(services);
  pw::NodeRef copy_ref = app.world.AddRoot(std::move(copy));
  // Checked before the flush, because the reference to the second copy is no longer valid once its
  // node is destroyed.
  EXPECT_FALSE(second.is_instance());
  // The copy only asks to be destroyed; the node goes when the world flushes. The NodeRef then
  // turns false, so it can be tested where a plain pointer could not.
  app.world.FlushDestroys();
  EXPECT_FALSE(copy_ref) << "the copy and its node are gone";
  EXPECT_EQ(Singleton::Get(), first);
  EXPECT_EQ(first->GetLoadState(), 3);
  EXPECT_TRUE(first->GetShowInfoPopup());
}

TEST_F(SingletonTest, MusicClipFollowsTheScreen) {
  struct Case {
    const char* screen;
    const char* clip;
  };
  for (Case c : {Case{"01.Intro", "Music/Main"}, Case{"02.Main", "Music/Main"},
                 Case{"04.Scene", "Music/Scene"}, Case{"05.Avatar", "Music/Avatar"},
                 Case{"06.Studio", "Music/Studio"}, Case{"03.Loading", nullptr}}) {
    // The loading screen has no clip and gives null. Both sides turn null into an empty string,
    // because a std::string must not be built from a null pointer.
    const char* clip = Singleton::MusicClipFor(c.screen);
    EXPECT_EQ(clip ? std::string(clip) : "", c.clip ? std::string(c.clip) : "") << c.screen;
  }
}

}  // namespace
}  // namespace pennywhim
