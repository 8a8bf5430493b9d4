// The loading screen in front of a work screen whose art is still being fetched (the web build's
// resource groups): the bar shows the download's bytes, the screen loads only once they are here,
// and a fetch that fails leads back to the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/IntroController.h"
#include "app/LoadingController.h"
#include "app/Singleton.h"
#include "platform/engine/Engine.h"
#include "platform/resources/ResourceGroups.h"
#include "platform/resources/Resources.h"
#include "tests/app/AppFixture.h"

namespace pennywhim::testing {
namespace {

// Groups whose bytes the test hands out: those of `screen`; every other screen's are here.
struct FakeFetch {
  std::string screen = "04.Scene";
  std::uint64_t loaded = 0, total = 1000;
  bool here = false, failed = false;
  std::vector<std::string> screens_asked, languages_asked;
  int background_fetches = 0;
};

class FakeGroups final : public pw::ResourceGroups {
 public:
  explicit FakeGroups(FakeFetch& fetch) : fetch_(fetch) {}
  void RequestScreen(std::string_view screen) override {
    fetch_.screens_asked.emplace_back(screen);
    fetch_.failed = false;
  }
  Progress ScreenProgress(std::string_view screen) override {
    if (screen != fetch_.screen) return {};
    return {fetch_.loaded, fetch_.total, fetch_.here, fetch_.failed};
  }
  void RequestLanguage(std::string_view code) override {
    fetch_.languages_asked.emplace_back(code);
  }
  void FetchAllInBackground() override { ++fetch_.background_fetches; }
  int arrived_count() override { return fetch_.here ? 1 : 0; }

 private:
  FakeFetch& fetch_;
};

LoadingController* Loading(AppRun& app) {
  return app.screen() == "03.Loading" ? app.Node("")->GetComponent<LoadingController>() : nullptr;
}

// Frames on the loading screen; the bar after each.
std::vector<float> Frames(AppRun& app, int count) {
  std::vector<float> bars;
  for (int i = 0; i < count; ++i) {
    app.h().RunFrames(1);
    if (LoadingController* loading = Loading(app)) bars.push_back(loading->bar());
  }
  return bars;
}

std::unique_ptr<AppRun> MenuWithFetch(FakeFetch& fetch) {
  auto app = StartApp("02.Main");
  if (!app) return app;
  app->state().SetSTutorial(false);
  app->h().engine().resources().set_groups(std::make_unique<FakeGroups>(fetch));
  // The menu asks for the rest ahead when it starts: once more, now that the fake listens.
  app->h().engine().screens().Load("02.Main");
  app->RunUntilScreen("02.Main");
  app->h().RunFrames(2);
  return app;
}

TEST(LoadingDownloadTest, TheBarShowsTheBytesAndTheScreenWaitsForThem) {
  FakeFetch fetch;
  auto app = MenuWithFetch(fetch);
  ASSERT_TRUE(app);
  EXPECT_GE(fetch.background_fetches, 1) << "the menu fetches the work screens' art ahead";
  EXPECT_FALSE(fetch.languages_asked.empty()) << "and the fonts of its language";
  ASSERT_TRUE(app->Tap("Button_Play"));
  ASSERT_TRUE(app->RunUntilScreen("03.Loading", 60));
  std::vector<float> bars = Frames(*app, 120);
  ASSERT_EQ(app->screen(), "03.Loading") << "no screen before its art is here";
  EXPECT_EQ(Loading(*app)->load(), nullptr) << "the screen is not even loading yet";
  EXPECT_EQ(fetch.screens_asked, std::vector<std::string>{"04.Scene"});
  EXPECT_EQ(bars.back(), 0.f) << "no bytes, no bar";

  fetch.loaded = 400;  // 40% of the bytes: the bar's download half glides to 20%
  bars = Frames(*app, 90);
  EXPECT_TRUE(std::is_sorted(bars.begin(), bars.end()));
  EXPECT_NEAR(bars.back(), 0.2f, 0.01f);
  EXPECT_EQ(Loading(*app)->load(), nullptr);

  fetch.loaded = fetch.total;
  fetch.here = true;
  std::vector<float> rest;
  for (int frame = 0; frame < 600 && app->screen() != "04.Scene"; ++frame) {
    app->h().RunFrames(1);
    if (LoadingController* loading = Loading(*app)) rest.push_back(loading->bar());
  }
  ASSERT_EQ(app->screen(), "04.Scene");
  ASSERT_FALSE(rest.empty());
  EXPECT_TRUE(std::is_sorted(rest.begin(), rest.end())) << "the bar never goes back";
  EXPECT_GE(rest.front(), bars.back());
}

TEST(LoadingDownloadTest, AFetchThatFailsLeadsBackToTheMenuAndTheNextVisitAsksAgain) {
  FakeFetch fetch;
  auto app = MenuWithFetch(fetch);
  ASSERT_TRUE(app);
  ASSERT_TRUE(app->Tap("Button_Play"));
  ASSERT_TRUE(app->RunUntilScreen("03.Loading", 60));
  Frames(*app, 10);
  fetch.failed = true;
  ASSERT_TRUE(app->RunUntilScreen("02.Main", 600)) << "no network and nothing kept: the menu";
  app->h().RunFrames(30);
  ASSERT_TRUE(app->Tap("Button_Play"));
  ASSERT_TRUE(app->RunUntilScreen("03.Loading", 60));
  Frames(*app, 2);
  EXPECT_EQ(fetch.screens_asked.size(), 2u);
  EXPECT_FALSE(fetch.failed) << "asked again";
}

TEST(LoadingDownloadTest, TheIntroWaitsForTheMenusFilesAndAFailureDoesNotKeepItThere) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the fetch fails" : "the files arrive");
    FakeFetch fetch;
    fetch.screen = "02.Main";
    auto app = StartApp("01.Intro");
    ASSERT_TRUE(app);
    app->h().engine().resources().set_groups(std::make_unique<FakeGroups>(fetch));
    app->h().RunFrames(300);  // 5 s: the animation is long over
    ASSERT_EQ(app->screen(), "01.Intro") << "the menu is not loaded before its files are here";
    auto* intro = app->Node("")->GetComponent<IntroController>();
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->menu_load(), nullptr);
    if (fails) {
      fetch.failed = true;
    } else {
      fetch.loaded = fetch.total;
      fetch.here = true;
    }
    EXPECT_TRUE(app->RunUntilScreen("02.Main", 120));
  }
}

}  // namespace
}  // namespace pennywhim::testing
