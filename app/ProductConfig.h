#pragma once
// Product data: the store pages of this app and its maker per store edition, the five promoted
// apps and the privacy-policy address ("Data/Product"). Which address a control opens depends on
// the build's store edition (0 Google Play, 1 ONE store, 2 App Store); an empty answer opens
// nothing.

#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/base/Result.h"

namespace pw {
class Resources;
}

namespace pennywhim {

class ProductConfig {
 public:
  static constexpr int kPromotedApps = 5;

  static pw::Result<ProductConfig> Load(pw::Resources& resources);
  static pw::Result<ProductConfig> FromJson(const nlohmann::json& json);

  // The app's own store page (the review window's target): none on ONE store.
  std::string ReviewUrl(int market) const;
  // The maker's list of apps: the developer page (Google Play, App Store) or a ONE store search.
  std::string OtherGamesUrl(int market) const;
  // Promoted app `flag` (1..5): none on ONE store or for any other flag.
  std::string PromotedAppUrl(int market, int flag) const;
  const std::string& PrivacyUrl() const { return privacy_; }

 private:
  struct StorePair {
    std::string google_play;
    std::string app_store;
  };
  std::string privacy_;
  StorePair app_;
  StorePair developer_;
  std::string one_store_search_;
  std::array<StorePair, kPromotedApps> promoted_;
};

}  // namespace pennywhim
