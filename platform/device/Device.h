#pragma once
// Facts about the device and the few device-wide switches the app flips. One Device lives for
// the run; tests build one from chosen facts to play an Android phone or another language.

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace pw {

enum class Platform { kDesktop, kAndroid, kIos };

struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// "yyyyMMddHHmmss": four-digit year, then two digits each down to the second.
std::string FormatTimestamp(const LocalDateTime& time);
LocalDateTime ToLocalDateTime(std::time_t time);

struct ScreenSize {
  int width = 0;
  int height = 0;
};

class Device {
 public:
  // Used where the display reports no density (Xvfb, the dummy video driver): a common desktop
  // monitor's.
  static constexpr float kDefaultDpi = 96.0f;

  struct Facts {
    Platform platform = Platform::kDesktop;
    // A desktop build stands in for the device; platform-only paths are skipped.
    bool development_run = true;
    int android_api_level = 0;
    // System locale as "language[_REGION]" ("th_TH", "zh_TW").
    std::string locale = "en_US";
  };

  // The facts of the system this process runs on.
  static Facts Detect();

  Device();
  explicit Device(Facts facts);

  Platform platform() const { return facts_.platform; }
  bool IsDevelopmentRun() const { return facts_.development_run; }
  int AndroidApiLevel() const { return facts_.android_api_level; }
  const std::string& SystemLocale() const { return facts_.locale; }
  int SystemLanguageIndex() const;

  // Screen size in pixels. The loop that owns the window installs the source; without one the
  // size of the first display is used, and 1080 x 1920 when there is no display at all.
  using ScreenSizeSource = std::function<ScreenSize()>;
  void SetScreenSizeSource(ScreenSizeSource source) { screen_size_source_ = std::move(source); }
  ScreenSize GetScreenSize() const;

  // Dots per inch of the first display, or kDefaultDpi when it reports none or nonsense.
  float Dpi() const;
  void SetDpiForTesting(float dpi) { dpi_override_ = dpi; }

  // Device-wide switches; the event adapter reads the multi-touch one when it turns touches into
  // pointer events.
  void SetKeepAwake(bool keep_awake);
  static bool KeepAwake();
  void SetMultiTouch(bool enabled);
  static bool MultiTouchEnabled();

  // Hands an address to the system's browser or store app.
  Status OpenUrl(std::string_view url);

  // Asks the loop to end after this frame (an SDL quit event plus a flag the loop can poll).
  void Quit();
  static bool QuitRequested();
  static void ClearQuitRequestForTesting();

  LocalDateTime LocalTime() const;
  void SetClockForTesting(std::function<std::time_t()> clock) { clock_ = std::move(clock); }

 private:
  Facts facts_;
  ScreenSizeSource screen_size_source_;
  float dpi_override_ = 0.0f;
  std::function<std::time_t()> clock_;
};

}  // namespace pw
