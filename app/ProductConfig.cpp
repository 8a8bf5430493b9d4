/*
 * Turns the product table into store addresses and answers which one fits a store edition.
 * FromJson accepts the data as a whole or returns an error for the first bad entry, so a loaded
 * config has each address field filled from a string. The lookup methods return an empty string
 * where an edition has no page.
 */
#include "app/ProductConfig.h"

#include "platform/resources/Resources.h"

namespace pennywhim {
namespace {

pw::Status ReadUrl(const nlohmann::json& object, const char* key, std::string& out,
                   const std::string& where) {
  // The order matters: contains comes before the index, since reading a missing key of a constant
  // json object is undefined.
  if (!object.is_object() || !object.contains(key) || !object[key].is_string()) {
    return pw::MakeError("product data: " + where + "." + key + " must be an address");
  }
  out = object[key].get<std::string>();
  return pw::Status::Ok();
}

}  // namespace

pw::Result<ProductConfig> ProductConfig::FromJson(const nlohmann::json& json) {
  ProductConfig c;
  if (!json.is_object()) return pw::MakeError("product data: expected an object");
  // section returns a reference, so its fallback must live as long as the function. A missing
  // store section then fails in ReadUrl with a message that names it.
  const nlohmann::json empty = nlohmann::json::object();
  auto section = [&](const char* key) -> const nlohmann::json& {
    return json.contains(key) ? json[key] : empty;
  };
  // The six reads have run before the loop starts, and the first failure in list order is
  // reported: with only googlePlay and appStore missing, the message names googlePlay.app.
  for (pw::Status st : {
           ReadUrl(json, "privacyPolicy", c.privacy_, "root"),
           ReadUrl(section("googlePlay"), "app", c.app_.google_play, "googlePlay"),
           ReadUrl(section("googlePlay"), "developer", c.developer_.google_play, "googlePlay"),
           ReadUrl(section("appStore"), "app", c.app_.app_store, "appStore"),
           ReadUrl(section("appStore"), "developer", c.developer_.app_store, "appStore"),
           ReadUrl(section("oneStore"), "search", c.one_store_search_, "oneStore"),
       }) {
    if (!st) return st.error();
  }
  const auto& apps = section("promotedApps");
  if (!apps.is_array() || apps.size() != kPromotedApps) {
    return pw::MakeError("product data: promotedApps must list 5 apps");
  }
  for (int i = 0; i < kPromotedApps; ++i) {
    std::string where = "promotedApps[" + std::to_string(i) + "]";
    if (pw::Status st = ReadUrl(apps[i], "googlePlay", c.promoted_[i].google_play, where); !st) {
      return st.error();
    }
    if (pw::Status st = ReadUrl(apps[i], "appStore", c.promoted_[i].app_store, where); !st) {
      return st.error();
    }
  }
  return c;
}

pw::Result<ProductConfig> ProductConfig::Load(pw::Resources& resources) {
  auto table = resources.LoadTable("Data/Product");
  if (!table) return table.error();
  return FromJson((*table)->json());
}

std::string ProductConfig::ReviewUrl(int market) const {
  if (market == 0) return app_.google_play;
  if (market == 2) return app_.app_store;
  return {};
}

std::string ProductConfig::OtherGamesUrl(int market) const {
  if (market == 0) return developer_.google_play;
  if (market == 1) return one_store_search_;
  if (market == 2) return developer_.app_store;
  return {};
}

std::string ProductConfig::PromotedAppUrl(int market, int flag) const {
  if (flag < 1 || flag > kPromotedApps) return {};
  // Flags count from 1 and the array from 0: flag 3 reads promoted_[2].
  if (market == 0) return promoted_[flag - 1].google_play;
  if (market == 2) return promoted_[flag - 1].app_store;
  return {};
}

}  // namespace pennywhim
