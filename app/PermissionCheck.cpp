/*
 * Holds the Android plug-in that saves pictures, when the run and the store edition allow it, and
 * passes encoded files on to it. One finder, shared by all instances, supplies the plug-in in
 * Start; SaveImageAndroid forwards through the held pointer, and Stop releases it.
 */
#include "app/PermissionCheck.h"

#include "app/Market.h"
#include "app/Singleton.h"
#include "platform/device/Device.h"

namespace pennywhim {

namespace {

PermissionCheck::PluginFinder& Finder() {
  static PermissionCheck::PluginFinder finder = PermissionCheck::DefaultFinder();
  return finder;
}

}  // namespace

PermissionCheck::PluginFinder PermissionCheck::DefaultFinder() {
  return [](std::string_view class_name) { return pw::AndroidPlugin::Instance(class_name); };
}

// Affects later Start calls only; a plug-in already held stays. An empty function restores the
// default.
void PermissionCheck::SetPluginFinder(PluginFinder finder) {
  Finder() = finder ? std::move(finder) : DefaultFinder();
}

void PermissionCheck::Start(const Singleton* singleton, const pw::Device* device) {
  S_Singleton = singleton;
  // Dropped before the checks, so a repeated Start that returns early leaves no earlier plug-in
  // behind.
  AndroidCall.reset();
  // No plug-in exists in a development run on the desktop, nor in the App Store edition.
  if (!device || device->IsDevelopmentRun()) return;
  if (device->platform() != pw::Platform::kAndroid) return;
  const int market = singleton ? singleton->GetMarket() : kMarket;
  if (market == kMarketAppStore) return;
  AndroidCall = Finder()(kPluginClass);
}

void PermissionCheck::Stop() {
  S_Singleton = nullptr;
  AndroidCall.reset();
}

bool PermissionCheck::SaveImageAndroid(std::string_view sFileName,
                                       const std::vector<std::uint8_t>& bData) {
  if (!AndroidCall) return false;
  return AndroidCall->SaveImageAndroid(sFileName, bData);
}

}  // namespace pennywhim
