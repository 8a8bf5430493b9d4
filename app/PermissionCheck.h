#pragma once
// The bridge to the maker's Android plug-in that puts pictures and movies into the device's shared
// picture collection on Android 10 and later. It reaches the plug-in only on a real Android run
// of a store edition that has one; everywhere else it holds nothing. The plug-in is found through
// a seam: an Android build installs the function that returns the real plug-in object, tests
// install a recording double.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/share/AndroidPlugin.h"

namespace pw {
class Device;
}

namespace pennywhim {

class Singleton;

class PermissionCheck {
 public:
  static constexpr std::string_view kPluginClass = "com.tovarinlab.plugin.PermissionCheck";
  using PluginFinder = std::function<std::unique_ptr<pw::AndroidPlugin>(std::string_view)>;

  // The finder every bridge uses; by default pw::AndroidPlugin::Instance.
  static void SetPluginFinder(PluginFinder finder);
  static PluginFinder DefaultFinder();

  // Takes the plug-in object, unless this is a desktop development run or an App Store build.
  void Start(const Singleton* singleton, const pw::Device* device);
  void Stop();

  // Hands the whole encoded file to the plug-in under `sFileName` and returns at once. False when
  // there is no plug-in to hand it to, or the call to it failed: the caller must not report the
  // file as saved.
  bool SaveImageAndroid(std::string_view sFileName, const std::vector<std::uint8_t>& bData);

  bool connected() const { return AndroidCall != nullptr; }
  pw::AndroidPlugin* plugin() const { return AndroidCall.get(); }

 private:
  const Singleton* S_Singleton = nullptr;
  std::unique_ptr<pw::AndroidPlugin> AndroidCall;
};

}  // namespace pennywhim
