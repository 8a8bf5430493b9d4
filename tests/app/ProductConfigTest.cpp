// Which address each store edition opens.
#include <gtest/gtest.h>

#include "app/ProductConfig.h"
#include "platform/resources/Resources.h"

namespace pennywhim {
namespace {

// A complete set of data in which every address is a different short word, so a mix-up between
// stores or apps shows in the comparison. The app numbers count from 1.
nlohmann::json Sample() {
  nlohmann::json apps = nlohmann::json::array();
  for (int i = 1; i <= 5; ++i) {
    apps.push_back(
        {{"googlePlay", "gp-app" + std::to_string(i)}, {"appStore", "as-app" + std::to_string(i)}});
  }
  return {{"privacyPolicy", "privacy"},
          {"googlePlay", {{"app", "gp-self"}, {"developer", "gp-dev"}}},
          {"appStore", {{"app", "as-self"}, {"developer", "as-dev"}}},
          {"oneStore", {{"search", "one-search"}}},
          {"promotedApps", apps}};
}

TEST(ProductConfigTest, AddressesByStoreEdition) {
  auto c = ProductConfig::FromJson(Sample());
  ASSERT_TRUE(c.ok()) << c.error().message;
  struct Case {
    int market;
    const char* review;
    const char* other_games;
    const char* app3;
  };
  // Market 0 reads googlePlay and market 2 appStore. Market 1 has only a search address, so its
  // review and app links are empty. Market 7 is unknown and gets empty strings, not another
  // store's links.
  for (Case k : {Case{0, "gp-self", "gp-dev", "gp-app3"}, Case{1, "", "one-search", ""},
                 Case{2, "as-self", "as-dev", "as-app3"}, Case{7, "", "", ""}}) {
    EXPECT_EQ(c->ReviewUrl(k.market), k.review) << k.market;
    EXPECT_EQ(c->OtherGamesUrl(k.market), k.other_games) << k.market;
    EXPECT_EQ(c->PromotedAppUrl(k.market, 3), k.app3) << k.market;
  }
  // Apps are numbered 1 to 5. Numbers outside that give an empty address and are not moved to the
  // nearest app.
  for (int flag : {0, 6, -1}) EXPECT_EQ(c->PromotedAppUrl(0, flag), "") << flag;
  EXPECT_EQ(c->PromotedAppUrl(0, 1), "gp-app1");
  EXPECT_EQ(c->PromotedAppUrl(0, 5), "gp-app5");
}

TEST(ProductConfigTest, IncompleteDataIsRefused) {
  auto no_apps = Sample();
  // Index 4 is the fifth entry, so four apps remain and the data is refused.
  no_apps["promotedApps"].erase(4);
  auto no_search = Sample();
  no_search.erase("oneStore");
  auto bad_link = Sample();
  // The key is present but holds a number, so a check for presence alone would not catch it.
  bad_link["googlePlay"]["app"] = 12;
  for (const auto& broken : {no_apps, no_search, bad_link, nlohmann::json::array()}) {
    EXPECT_FALSE(ProductConfig::FromJson(broken).ok()) << broken.dump();
  }
}

TEST(ProductConfigTest, ShippedDataHasSecureLinksForEveryStore) {
  pw::Resources resources(PW_RESOURCE_DIR);
  auto c = ProductConfig::Load(resources);
  ASSERT_TRUE(c.ok()) << c.error().message;
  auto https = [](const std::string& url) { return url.rfind("https://", 0) == 0; };
  EXPECT_TRUE(https(c->PrivacyUrl()));
  for (int market : {0, 2}) {
    EXPECT_TRUE(https(c->ReviewUrl(market)));
    EXPECT_TRUE(https(c->OtherGamesUrl(market)));
    for (int flag = 1; flag <= 5; ++flag) EXPECT_TRUE(https(c->PromotedAppUrl(market, flag)));
  }
  // Market 1 stands apart from the loop because it has no review or app links, and their empty
  // strings would fail the test.
  EXPECT_TRUE(https(c->OtherGamesUrl(1)));
}

}  // namespace
}  // namespace pennywhim
