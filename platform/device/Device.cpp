/*
 * Collects platform, locale and Android API level once when a default Device is built, and answers
 * from those stored facts afterwards. Screen size, density and time are looked up on each call
 * instead, with an installed source or override taking precedence over the system. Size and
 * density end in fixed fallbacks when SDL has no usable answer. The keep-awake, multi-touch and
 * quit switches are process-wide atomics, so their static getters need no Device and all instances
 * share them.
 */
#include "platform/device/Device.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/device/Language.h"

namespace pw {
namespace {

std::atomic<bool> g_keep_awake{false};
std::atomic<bool> g_multi_touch{true};
std::atomic<bool> g_quit_requested{false};

Platform CompiledPlatform() {
#if defined(__ANDROID__)
  return Platform::kAndroid;
#elif defined(__APPLE__) && defined(__IPHONEOS__)
  return Platform::kIos;
#else
  return Platform::kDesktop;
#endif
}

// SDL's first preferred locale wins, joined as "th" + "TH" = "th_TH". Without one, the first
// non-empty variable is taken, so LC_ALL beats LANG. "C", "C.UTF-8" and "POSIX" name no language
// and become "en_US".
std::string DetectLocale() {
  std::string locale;
  if (SDL_Locale* locales = SDL_GetPreferredLocales(); locales != nullptr) {
    if (locales[0].language != nullptr) {
      locale = locales[0].language;
      if (locales[0].country != nullptr) locale += std::string("_") + locales[0].country;
    }
    SDL_free(locales);
  }
  if (locale.empty()) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* value = std::getenv(name);
      if (value != nullptr && *value != '\0') {
        locale = value;
        break;
      }
    }
  }
  if (locale.empty() || locale == "C" || locale.starts_with("C.") || locale == "POSIX") {
    locale = "en_US";
  }
  return locale;
}

int DetectAndroidApiLevel() {
#if defined(__ANDROID__)
  return SDL_GetAndroidSDKVersion();
#else
  return 0;
#endif
}

}  // namespace

std::string FormatTimestamp(const LocalDateTime& time) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", time.year, time.month, time.day,
                time.hour, time.minute, time.second);
  return text;
}

// std::tm counts years from 1900 and months from 0: March 2024 arrives as 124 and 2 and leaves as
// 2024 and 3.
LocalDateTime ToLocalDateTime(std::time_t time) {
  std::tm parts{};
  localtime_r(&time, &parts);
  return LocalDateTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                       parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

Device::Facts Device::Detect() {
  Facts facts;
  facts.platform = CompiledPlatform();
  facts.development_run = facts.platform == Platform::kDesktop;
  facts.android_api_level = facts.development_run ? 0 : DetectAndroidApiLevel();
  facts.locale = DetectLocale();
  return facts;
}

Device::Device() : Device(Detect()) {}

Device::Device(Facts facts) : facts_(std::move(facts)) {}

int Device::SystemLanguageIndex() const { return LanguageIndexFromLocale(facts_.locale); }

ScreenSize Device::GetScreenSize() const {
  // An installed source's result is returned unchecked, even a zero size; only SDL's answer has to
  // be positive to count.
  if (screen_size_source_) return screen_size_source_();
  SDL_DisplayMode mode;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.w > 0 &&
      mode.h > 0) {
    return ScreenSize{mode.w, mode.h};
  }
  return ScreenSize{1080, 1920};
}

float Device::Dpi() const {
  if (dpi_override_ > 0.0f) return dpi_override_;
  float diagonal = 0.0f;
  // A reading outside 50 to 1000 is discarded, so a driver that reports 10 gives 96.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetDisplayDPI(0, &diagonal, nullptr, nullptr) == 0 &&
      diagonal >= 50.0f && diagonal <= 1000.0f) {
    return diagonal;
  }
  return kDefaultDpi;
}

void Device::SetKeepAwake(bool keep_awake) {
  g_keep_awake = keep_awake;
  if (keep_awake) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

bool Device::KeepAwake() { return g_keep_awake; }

void Device::SetMultiTouch(bool enabled) { g_multi_touch = enabled; }

bool Device::MultiTouchEnabled() { return g_multi_touch; }

Status Device::OpenUrl(std::string_view url) {
  if (url.empty()) return MakeError("no address to open");
  // The copy supplies the terminating null that SDL needs and a string_view does not promise.
  if (SDL_OpenURL(std::string(url).c_str()) != 0) {
    return MakeError(std::string("cannot open address: ") + SDL_GetError());
  }
  return Status::Ok();
}

void Device::Quit() {
  // The flag is set whether or not SDL is running, so a request made before the event subsystem
  // starts can still be polled.
  g_quit_requested = true;
  if (SDL_WasInit(SDL_INIT_EVENTS) != 0) {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
  }
}

bool Device::QuitRequested() { return g_quit_requested; }

void Device::ClearQuitRequestForTesting() { g_quit_requested = false; }

LocalDateTime Device::LocalTime() const {
  return ToLocalDateTime(clock_ ? clock_() : std::time(nullptr));
}

}  // namespace pw
