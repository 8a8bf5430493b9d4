#pragma once
// Puts the app on an engine: the services the app's controllers use (data directory,
// preferences, sound, device), the texts and product data, the component types and screens of
// the layouts, the global state on its own long-lived node, and the background flush. The shell
// must outlive the engine's world (declare it before the engine or the harness).

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "app/AppServices.h"
#include "app/Localization.h"
#include "app/ProductConfig.h"
#include "platform/audio/Audio.h"
#include "platform/base/Result.h"
#include "platform/device/Device.h"
#include "platform/prefs/Preferences.h"
#include "platform/storage/Storage.h"

namespace pw {
class Engine;
}

namespace pennywhim {

class Singleton;

struct AppShellOptions {
  bool open_audio_device = true;
  std::optional<pw::Device::Facts> device_facts;   // default: this system's
  std::function<void(std::string_view)> open_url;  // default: the device's
  std::function<void()> quit;                      // default: the device's, ending the loop
  // Registers the work screens' component types (avatar, scene, studio) after the shell's own;
  // the binary passes InstallWorkScreens, shell-only tests leave it empty.
  std::function<void(pw::Engine&, const AppServices&)> register_work_screens;
};

class AppShell {
 public:
  static pw::Result<std::unique_ptr<AppShell>> Install(pw::Engine& engine,
                                                       AppShellOptions options = {});
  ~AppShell();
  AppShell(const AppShell&) = delete;
  AppShell& operator=(const AppShell&) = delete;

  const AppServices& services() const { return services_; }
  pw::Preferences& preferences() { return *preferences_; }
  pw::Storage& storage() { return *storage_; }
  pw::Audio& audio() { return *audio_; }
  pw::Device& device() { return *device_; }
  Singleton* singleton() const;

  // The first screen of a run.
  static constexpr const char* kFirstScreen = "01.Intro";

 private:
  AppShell() = default;
  static int OnSdlEvent(void* self, union SDL_Event* event);

  std::unique_ptr<pw::Storage> storage_;
  std::unique_ptr<pw::Preferences> preferences_;
  std::unique_ptr<pw::Audio> audio_;
  std::unique_ptr<pw::Device> device_;
  std::optional<Localization> texts_;
  std::optional<ProductConfig> product_;
  AppServices services_;
  bool watching_ = false;
};

// The app's component types, by the names the layouts use.
void RegisterAppComponents(pw::Engine& engine, const AppServices& services);
// The six screens and their layouts ("Screens/01.Intro" ...).
void RegisterAppScreens(pw::Engine& engine);

}  // namespace pennywhim
