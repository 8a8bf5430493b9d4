/*
 * Checks that preferences stored as JSON survive a restart, fall back to defaults, and never lose
 * a file they could not read. Setters change memory only and Flush writes the file, so a second
 * Preferences on the same storage stands in for a restarted app and sees only what was flushed.
 * Damaged content may be replaced, whereas an unreadable file must stay. The tests further down
 * cover which lifecycle events flush and how SDL events map to them.
 */
#include "platform/prefs/Preferences.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/harness/TempDirectory.h"

namespace pw {
namespace {

// storage_ is built from the path of dir_, so dir_ has to be declared first.
class PreferencesTest : public ::testing::Test {
 protected:
  std::string StoredText() {
    auto bytes = storage_.ReadFile("Preferences.json");
    // The marker tells an absent file from an empty one.
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
  }

  TempDirectory dir_ = TempDirectory::Create("pwtest").value();
  Storage storage_{dir_.path()};
};

// Each default asked for after the restart differs from the stored value, so a lost key cannot
// pass, not even for the stored false and 0.0.
TEST_F(PreferencesTest, ValuesSurviveAFlushAndARestart) {
  {
    Preferences prefs(storage_);
    prefs.SetInt("Language", 10);
    prefs.SetFloat("MusicVolume", 0.7f);
    prefs.SetFloat("SoundVolume", 0.0f);
    prefs.SetBool("STutorial", false);
    prefs.SetString("Title", "ภาษาไทย \"quoted\"\n");
    // The smallest int, written as a subtraction because 2147483648 does not fit an int literal.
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
  // As a double, 0.7f is 0.69999998..., so writing it at full double precision would put 0.699 in
  // the file. The text has to be short and still read back as exactly the same float.
  EXPECT_EQ(StoredText().find("0.699"), std::string::npos) << StoredText();
}

TEST_F(PreferencesTest, UnflushedValuesAreNotStored) {
  Preferences prefs(storage_);
  // Puts a file in place first, so that the later read finds a valid one without the key.
  ASSERT_TRUE(prefs.Flush());
  prefs.SetInt("MovieAuto", 2);
  EXPECT_EQ(prefs.GetInt("MovieAuto", 0), 2);
  EXPECT_TRUE(prefs.HasUnflushedChanges());
  // The temporary reads the file afresh and must not see the pending value, while prefs itself
  // already returns it.
  EXPECT_EQ(Preferences(storage_).GetInt("MovieAuto", 0), 0);
  prefs.DeleteKey("MovieAuto");
  EXPECT_FALSE(prefs.HasKey("MovieAuto"));
}

// A value of the wrong type or range gives the caller's default instead of being converted: 2.5 is
// not cut to 2, true is not 1.0, 1 is not true, and 99999999999 is not clamped to the int range.
// None of this makes the file damaged, so load_problem stays empty.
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
  // Holds right after the call, without a flush or restart in between.
  EXPECT_EQ(prefs.GetFloat("MusicVolume", 0.5f), 0.5f);
}

// The samples are an empty file, a cut-off object, valid JSON whose top level is not an object,
// and bytes that are not text. The explicit length of 10 keeps the NUL byte in the last of these.
TEST_F(PreferencesTest, DamagedFileReadsAsDefaultsAndIsReplacedAtNextFlush) {
  const std::vector<std::string> damaged = {
      "", "{\"Language\": 3", "[1, 2]", "null", std::string("\xff\xfe\x00garbage", 10), "42"};
  for (const std::string& content : damaged) {
    SCOPED_TRACE(content);
    ASSERT_TRUE(storage_.WriteFile("Preferences.json", content));
    Preferences prefs(storage_);
    EXPECT_FALSE(prefs.load_problem().empty());
    EXPECT_EQ(prefs.GetInt("Language", 10), 10);
    // No value was set, yet this flush must still write: the reread below has to find a sound
    // file.
    ASSERT_TRUE(prefs.Flush());
    Preferences reread(storage_);
    EXPECT_TRUE(reread.load_problem().empty()) << StoredText();
    reread.SetBool("DarkMode", true);
    ASSERT_TRUE(reread.Flush());
    EXPECT_TRUE(Preferences(storage_).GetBool("DarkMode", false));
  }
}

// Files no preferences of ours could be: read as defaults without parsing them into memory,
// moved aside once, and a fresh file is written at the next flush.
TEST_F(PreferencesTest, HugeOrDeeplyNestedFilesReadAsDefaultsAndAreSetAside) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
  };
  // Each maker builds a file that has to be refused for its size or its nesting.
  const Case cases[] = {
      {"a sparse 64 GiB file",
       [](const std::filesystem::path& file) {
         std::ofstream(file) << "{\"Language\": 3}";
         // Grows the file to 2^36 bytes without writing them, so it takes next to no disk space
         // where sparse files are supported. Reading it whole would need 64 GiB of memory.
         std::filesystem::resize_file(file, std::uintmax_t{64} << 30);
       }},
      {"100000 levels",
       [](const std::filesystem::path& file) {
         // Nesting this deep can exhaust the stack of a parser that recurses once per level.
         std::ofstream(file) << "{\"a\":" << std::string(100000, '[') << std::string(100000, ']')
                             << "}";
       }},
      {"10 levels in a few bytes",
       [](const std::filesystem::path& file) {
         // The file is tiny and well formed, so depth alone has to trigger the refusal.
         std::ofstream(file) << "{\"Language\": 3, \"a\":" << std::string(10, '[')
                             << std::string(10, ']') << "}";
       }},
  };
  const std::filesystem::path file = dir_.path() / "Preferences.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    // The error code overload does not throw if the file is absent.
    std::filesystem::remove(file, ec);
    c.make(file);
    // Taken before Preferences is built, because loading moves the file away.
    const std::uintmax_t size = std::filesystem::file_size(file);
    Preferences prefs(storage_);
    EXPECT_NE(prefs.load_problem().find("damaged"), std::string::npos) << prefs.load_problem();
    EXPECT_EQ(prefs.GetInt("Language", 10), 10);
    // Equal size shows that the file was moved whole. The name is the same in every round, so a
    // newer damaged file takes the place of the older one.
    EXPECT_EQ(std::filesystem::file_size(dir_.path() / "Preferences.json.damaged"), size);
    prefs.SetInt("Language", 4);
    ASSERT_TRUE(prefs.Flush());
    // The new file holds just the one value set above, nothing carried over from the old content.
    EXPECT_LT(std::filesystem::file_size(file), 100u);
    EXPECT_EQ(Preferences(storage_).GetInt("Language", 0), 4);
  }
  // Strings may hold brackets; a few levels are fine.
  ASSERT_TRUE(storage_.WriteFile("Preferences.json",
                                 std::string_view("{\"Name\": \"[[[[[[[[[[\\\"\", \"b\": [[1]]}")));
  // The brackets in Name sit inside a string, which also contains an escaped quote. A depth check
  // that took that quote for the end of the string, or counted brackets within it, would refuse
  // this file.
  Preferences fine(storage_);
  EXPECT_TRUE(fine.load_problem().empty()) << fine.load_problem();
  EXPECT_EQ(fine.GetString("Name", ""), "[[[[[[[[[[\"");
}

// A file that could not be read for a reason that may pass is never replaced; the refused flush
// says so in the log.
TEST_F(PreferencesTest, FileThatCouldNotBeReadIsNeverReplaced) {
  std::vector<std::string> logged;
  SDL_LogOutputFunction saved_output = nullptr;
  void* saved_data = nullptr;
  // The current output function is saved so that it can be put back at the end; the replacement
  // holds a pointer to the local logged and must not outlive it.
  SDL_LogGetOutputFunction(&saved_output, &saved_data);
  SDL_LogSetOutputFunction(
      [](void* lines, int, SDL_LogPriority, const char* message) {
        static_cast<std::vector<std::string>*>(lines)->push_back(message);
      },
      &logged);
  const std::filesystem::path file = dir_.path() / "Preferences.json";
  // Root can read the file whatever its mode, so the permission round would prove nothing and is
  // skipped.
  const bool root = ::geteuid() == 0;  // permissions do not stop root
  for (const bool folder : {true, false}) {
    if (!folder && root) continue;
    SCOPED_TRACE(folder ? "a folder in the way" : "no permission");
    std::error_code ec;
    // remove_all, because a directory may be in the way from the round before.
    std::filesystem::remove_all(file, ec);
    if (folder) {
      std::filesystem::create_directory(file);
    } else {
      std::ofstream(file) << "{\"Language\": 3}";
      std::filesystem::permissions(file, std::filesystem::perms::none);
    }
    // Emptied in each round, so the count of one below belongs to this round's flush.
    logged.clear();
    Preferences prefs(storage_);
    EXPECT_FALSE(prefs.load_problem().empty());
    prefs.SetInt("Language", 5);
    EXPECT_FALSE(prefs.Flush().ok());
    // Fatal on purpose, since the next line indexes the first message.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Preferences.json"), std::string::npos) << logged[0];
    if (!folder) {
      // With access back, the file must still hold the original 3 and not the refused 5.
      std::filesystem::permissions(file, std::filesystem::perms::owner_all);
      EXPECT_EQ(Preferences(storage_).GetInt("Language", 0), 3);
    } else {
      EXPECT_TRUE(std::filesystem::is_directory(file));
    }
  }
  SDL_LogSetOutputFunction(saved_output, saved_data);
}

TEST_F(PreferencesTest, FailedFlushKeepsTheOldFileAndTheNewValuesPending) {
  Preferences prefs(storage_);
  prefs.SetInt("Language", 1);
  ASSERT_TRUE(prefs.Flush());
  const std::string before = StoredText();

  prefs.SetInt("Language", 2);
  // Makes every write fail until the hook is taken out again.
  storage_.SetWriteHookForTesting([](std::string_view, std::size_t) { return false; });
  EXPECT_FALSE(prefs.Flush().ok());
  EXPECT_EQ(StoredText(), before);
  // The new value stays pending, so a later flush can store it without another SetInt.
  EXPECT_TRUE(prefs.HasUnflushedChanges());

  storage_.SetWriteHookForTesting(nullptr);
  ASSERT_TRUE(prefs.Flush());
  EXPECT_EQ(Preferences(storage_).GetInt("Language", 0), 2);
}

// Losing focus already flushes, while events that bring the app back write nothing.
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
    // A new number in each round, so a value left in the file by an earlier round cannot pass for
    // this one.
    prefs.SetInt("MovieAuto", ++value);
    // True is expected for events that flush nothing as well, so the result does not say whether
    // anything was written.
    EXPECT_TRUE(prefs.OnLifecycle(c.event));
    // After the five flushing events the file holds 5. The remaining rounds set 6, 7 and 8, which
    // must not be found there.
    EXPECT_EQ(Preferences(storage_).GetInt("MovieAuto", -1) == value, c.flushes);
    EXPECT_EQ(prefs.HasUnflushedChanges(), !c.flushes);
  }
}

TEST(LifecycleTest, SdlEventsMapToLifecycleEvents) {
  auto event_of = [](Uint32 type, Uint8 window_event = 0) {
    // Zeroed first, so that fields not set here hold no stray values. The window field only
    // matters for SDL_WINDOWEVENT, where it separates focus changes from events such as a resize,
    // which map to nullopt.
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
