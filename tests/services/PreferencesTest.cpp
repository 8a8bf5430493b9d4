#include "platform/prefs/Preferences.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/services/TempDir.h"

namespace pw {
namespace {

class PreferencesTest : public ::testing::Test {
 protected:
  std::string StoredText() {
    auto bytes = storage_.ReadFile("Preferences.json");
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
  }

  testing::TempDir dir_;
  Storage storage_{dir_.path()};
};

TEST_F(PreferencesTest, ValuesSurviveAFlushAndARestart) {
  {
    Preferences prefs(storage_);
    prefs.SetInt("Language", 10);
    prefs.SetFloat("MusicVolume", 0.7f);
    prefs.SetFloat("SoundVolume", 0.0f);
    prefs.SetBool("STutorial", false);
    prefs.SetString("Title", "ภาษาไทย \"quoted\"\n");
    prefs.SetInt("Huge", -2147483647 - 1);
    ASSERT_TRUE(prefs.Flush());
    EXPECT_FALSE(prefs.HasUnflushedChanges());
  }
  Preferences again(storage_);
  EXPECT_TRUE(again.load_problem().empty());
  EXPECT_EQ(again.GetInt("Language", 0), 10);
  EXPECT_EQ(again.GetFloat("MusicVolume", 1.0f), 0.7f);
  EXPECT_EQ(again.GetFloat("SoundVolume", 1.0f), 0.0f);
  EXPECT_FALSE(again.GetBool("STutorial", true));
  EXPECT_EQ(again.GetString("Title", ""), "ภาษาไทย \"quoted\"\n");
  EXPECT_EQ(again.GetInt("Huge", 0), -2147483647 - 1);
  EXPECT_NE(StoredText().find("0.7"), std::string::npos) << StoredText();
  EXPECT_EQ(StoredText().find("0.699"), std::string::npos) << StoredText();
}

TEST_F(PreferencesTest, UnflushedValuesAreNotStored) {
  Preferences prefs(storage_);
  ASSERT_TRUE(prefs.Flush());
  prefs.SetInt("MovieAuto", 2);
  EXPECT_EQ(prefs.GetInt("MovieAuto", 0), 2);
  EXPECT_TRUE(prefs.HasUnflushedChanges());
  EXPECT_EQ(Preferences(storage_).GetInt("MovieAuto", 0), 0);
  prefs.DeleteKey("MovieAuto");
  EXPECT_FALSE(prefs.HasKey("MovieAuto"));
}

TEST_F(PreferencesTest, AbsentOrMistypedKeysGiveTheDefault) {
  ASSERT_TRUE(storage_.WriteFile("Preferences.json", std::string_view(R"({
    "Language": "ten", "MusicVolume": true, "DarkMode": 1, "MovieAuto": 2.5,
    "TovarinAds": 99999999999, "Negative": -99999999999, "Title": 7, "Nothing": null,
    "Whole": 3
  })")));
  Preferences prefs(storage_);
  EXPECT_TRUE(prefs.load_problem().empty());
  EXPECT_EQ(prefs.GetInt("Language", 4), 4);
  EXPECT_EQ(prefs.GetFloat("MusicVolume", 0.25f), 0.25f);
  EXPECT_FALSE(prefs.GetBool("DarkMode", false));
  EXPECT_EQ(prefs.GetInt("MovieAuto", 1), 1);
  EXPECT_EQ(prefs.GetInt("TovarinAds", 3), 3);
  EXPECT_EQ(prefs.GetInt("Negative", 3), 3);
  EXPECT_EQ(prefs.GetString("Title", "none"), "none");
  EXPECT_EQ(prefs.GetFloat("Nothing", 0.5f), 0.5f);
  EXPECT_EQ(prefs.GetInt("Absent", -1), -1);
  // An integer is a fine float.
  EXPECT_EQ(prefs.GetFloat("Whole", 0.0f), 3.0f);
  // Floats that JSON cannot hold are not stored as garbage.
  prefs.SetFloat("MusicVolume", std::nanf(""));
  EXPECT_EQ(prefs.GetFloat("MusicVolume", 0.5f), 0.5f);
}

TEST_F(PreferencesTest, DamagedFileReadsAsDefaultsAndIsReplacedAtNextFlush) {
  const std::vector<std::string> damaged = {
      "", "{\"Language\": 3", "[1, 2]", "null", std::string("\xff\xfe\x00garbage", 10), "42"};
  for (const std::string& content : damaged) {
    SCOPED_TRACE(content);
    ASSERT_TRUE(storage_.WriteFile("Preferences.json", content));
    Preferences prefs(storage_);
    EXPECT_FALSE(prefs.load_problem().empty());
    EXPECT_EQ(prefs.GetInt("Language", 10), 10);
    ASSERT_TRUE(prefs.Flush());
    Preferences reread(storage_);
    EXPECT_TRUE(reread.load_problem().empty()) << StoredText();
    reread.SetBool("DarkMode", true);
    ASSERT_TRUE(reread.Flush());
    EXPECT_TRUE(Preferences(storage_).GetBool("DarkMode", false));
  }
}

TEST_F(PreferencesTest, FailedFlushKeepsTheOldFileAndTheNewValuesPending) {
  Preferences prefs(storage_);
  prefs.SetInt("Language", 1);
  ASSERT_TRUE(prefs.Flush());
  const std::string before = StoredText();

  prefs.SetInt("Language", 2);
  storage_.SetWriteHookForTesting([](std::string_view, std::size_t) { return false; });
  EXPECT_FALSE(prefs.Flush().ok());
  EXPECT_EQ(StoredText(), before);
  EXPECT_TRUE(prefs.HasUnflushedChanges());

  storage_.SetWriteHookForTesting(nullptr);
  ASSERT_TRUE(prefs.Flush());
  EXPECT_EQ(Preferences(storage_).GetInt("Language", 0), 2);
}

TEST_F(PreferencesTest, LifecycleEventsThatMayEndTheAppFlush) {
  struct Case {
    LifecycleEvent event;
    bool flushes;
  };
  const Case cases[] = {
      {LifecycleEvent::kWillEnterBackground, true},
      {LifecycleEvent::kDidEnterBackground, true},
      {LifecycleEvent::kFocusLost, true},
      {LifecycleEvent::kTerminating, true},
      {LifecycleEvent::kQuit, true},
      {LifecycleEvent::kWillEnterForeground, false},
      {LifecycleEvent::kDidEnterForeground, false},
      {LifecycleEvent::kFocusGained, false},
  };
  int value = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.event));
    Preferences prefs(storage_);
    prefs.SetInt("MovieAuto", ++value);
    EXPECT_TRUE(prefs.OnLifecycle(c.event));
    EXPECT_EQ(Preferences(storage_).GetInt("MovieAuto", -1) == value, c.flushes);
    EXPECT_EQ(prefs.HasUnflushedChanges(), !c.flushes);
  }
}

TEST(LifecycleTest, SdlEventsMapToLifecycleEvents) {
  auto event_of = [](Uint32 type, Uint8 window_event = 0) {
    SDL_Event event{};
    event.type = type;
    event.window.event = window_event;
    return LifecycleEventFromSdl(event);
  };
  EXPECT_EQ(event_of(SDL_APP_WILLENTERBACKGROUND), LifecycleEvent::kWillEnterBackground);
  EXPECT_EQ(event_of(SDL_APP_DIDENTERBACKGROUND), LifecycleEvent::kDidEnterBackground);
  EXPECT_EQ(event_of(SDL_APP_WILLENTERFOREGROUND), LifecycleEvent::kWillEnterForeground);
  EXPECT_EQ(event_of(SDL_APP_DIDENTERFOREGROUND), LifecycleEvent::kDidEnterForeground);
  EXPECT_EQ(event_of(SDL_APP_TERMINATING), LifecycleEvent::kTerminating);
  EXPECT_EQ(event_of(SDL_QUIT), LifecycleEvent::kQuit);
  EXPECT_EQ(event_of(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST), LifecycleEvent::kFocusLost);
  EXPECT_EQ(event_of(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED), LifecycleEvent::kFocusGained);
  EXPECT_EQ(event_of(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESIZED), std::nullopt);
  EXPECT_EQ(event_of(SDL_KEYDOWN), std::nullopt);
}

}  // namespace
}  // namespace pw
