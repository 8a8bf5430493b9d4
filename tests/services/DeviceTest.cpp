/*
 * Checks how the device layer turns locale, clock, screen and quit requests into what the app
 * uses. Much of that input is process-wide, such as environment variables, the time zone, SDL
 * subsystems and a static quit flag, so tests set it up, check, and put it back for those that
 * follow. Clock and screen size can also be replaced by callbacks.
 */
#include "platform/device/Device.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/device/Language.h"

namespace pw {
namespace {

// Index 0 is both English and the fallback. For Chinese the script outranks the region: zh-Hant-CN
// gives 4 and zh_Hans_HK gives 3, while zh alone falls back to 0. Case, codeset and @ suffix do
// not matter, but the language code must match whole, so "thai" is not "th".
TEST(LanguageTest, LocalesMapToLanguageIndices) {
  struct Case {
    const char* locale;
    int index;
  };
  const Case cases[] = {
      {"en_US", 0},      {"en", 0},    {"ja_JP", 1},   {"ja", 1},         {"ko-KR", 2},
      {"zh-CN", 3},      {"zh_SG", 3}, {"zh-Hans", 3}, {"zh_Hans_HK", 3}, {"zh-TW", 4},
      {"zh_HK", 4},      {"zh-MO", 4}, {"zh-Hant", 4}, {"zh-Hant-CN", 4}, {"zh", 0},
      {"zh_US", 0},      {"ZH_tw", 4}, {"fr_FR", 5},   {"fr-CA", 5},      {"de_DE.UTF-8", 6},
      {"de_AT@euro", 6}, {"es_MX", 7}, {"pt_BR", 8},   {"pt-PT", 8},      {"ru_RU", 9},
      {"th_TH", 10},     {"th", 10},   {"vi_VN", 11},  {"it_IT", 12},     {"id_ID", 13},
      {"in_ID", 13},     {"nl_NL", 0}, {"ar", 0},      {"", 0},           {"C", 0},
      {"thai", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LanguageIndexFromLocale(c.locale), c.index) << c.locale;
  }
}

TEST(DeviceTest, TimestampsAreFourteenDigitsYearFirst) {
  EXPECT_EQ(FormatTimestamp({2025, 3, 1, 14, 5, 9}), "20250301140509");
  EXPECT_EQ(FormatTimestamp({2024, 12, 31, 23, 59, 59}), "20241231235959");

  const char* saved = std::getenv("TZ");
  // Copied because later setenv calls may invalidate the pointer from getenv; after this, saved
  // only tells whether the variable was set.
  std::string restore = saved ? saved : "";
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  Device device;
  // This time is 2025-03-01 14:05:09 UTC; in Bangkok, seven hours ahead, it reads 21:05:09.
  device.SetClockForTesting([] { return std::time_t{1740837909}; });
  EXPECT_EQ(FormatTimestamp(device.LocalTime()), "20250301140509");
  ::setenv("TZ", "Asia/Bangkok", 1);
  ::tzset();
  // The same Device must follow the new zone, so the zone may not be fixed at construction.
  EXPECT_EQ(FormatTimestamp(device.LocalTime()), "20250301210509");
  if (saved) {
    ::setenv("TZ", restore.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

TEST(DeviceTest, DesktopRunIsADevelopmentRunWithoutAndroidLevel) {
  Device::Facts facts = Device::Detect();
  EXPECT_EQ(facts.platform, Platform::kDesktop);
  EXPECT_TRUE(facts.development_run);
  EXPECT_EQ(facts.android_api_level, 0);
}

TEST(DeviceTest, SystemLocaleComesFromTheEnvironment) {
  struct Case {
    const char* lang;
    int index;
  };
  const char* saved_all = std::getenv("LC_ALL");
  const char* saved_lang = std::getenv("LANG");
  const char* saved_language = std::getenv("LANGUAGE");
  // LC_ALL takes precedence over LANG and LANGUAGE may too, so both are copied here and then
  // cleared to let LANG decide.
  std::string all = saved_all ? saved_all : "", lang = saved_lang ? saved_lang : "",
              language = saved_language ? saved_language : "";
  ::unsetenv("LC_ALL");
  ::unsetenv("LANGUAGE");
  for (Case c : {Case{"th_TH.UTF-8", 10}, Case{"zh_TW.UTF-8", 4}, Case{"C", 0}}) {
    ::setenv("LANG", c.lang, 1);
    // Detect runs again in each round, after LANG has changed.
    EXPECT_EQ(Device(Device::Detect()).SystemLanguageIndex(), c.index) << c.lang;
  }
  // A variable that was unset is unset again, not left as an empty string.
  auto restore = [](const char* name, const char* was, const std::string& value) {
    if (was) {
      ::setenv(name, value.c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  };
  restore("LC_ALL", saved_all, all);
  restore("LANG", saved_lang, lang);
  restore("LANGUAGE", saved_language, language);
}

TEST(DeviceTest, DpiFallsBackWhenTheDisplayReportsNone) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  Device device;
  EXPECT_EQ(device.Dpi(), Device::kDefaultDpi);
  const ScreenSize size = device.GetScreenSize();
  EXPECT_GT(size.width, 0);
  EXPECT_GT(size.height, 0);
  // Once set, this callback is used even though SDL still has a display.
  device.SetScreenSizeSource([] { return ScreenSize{720, 1280}; });
  EXPECT_EQ(device.GetScreenSize().width, 720);
  // Shut down before the last check, which needs SDL to have no display.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // No display at all: the reference portrait screen.
  EXPECT_EQ(Device().GetScreenSize().height, 1920);
}

TEST(DeviceTest, QuitPostsAQuitEventTheLoopSees) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  // Drops events left in the queue, and the next line clears the static flag, so that both signs
  // of quitting can only come from the Quit call below.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  Device::ClearQuitRequestForTesting();
  Device device;
  EXPECT_FALSE(Device::QuitRequested());
  device.Quit();
  EXPECT_TRUE(Device::QuitRequested());
  SDL_Event event;
  bool saw_quit = false;
  while (SDL_PollEvent(&event)) saw_quit = saw_quit || event.type == SDL_QUIT;
  EXPECT_TRUE(saw_quit);
  Device::ClearQuitRequestForTesting();
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
}  // namespace pw
