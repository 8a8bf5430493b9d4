// The chain of screens as a user walks it: intro, menu, loading, work screens and back.
#include <algorithm>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <vector>

#include "app/AudioSourceComponent.h"
#include "app/IntroController.h"
#include "app/LoadingController.h"
#include "app/MenuController.h"
#include "app/ParentalGateController.h"
#include "app/SoundsController.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Image.h"
#include "platform/core/Text.h"
#include "platform/engine/Engine.h"
#include "platform/image/PngCodec.h"
#include "platform/resources/Resources.h"
#include "platform/screen/ScreenManager.h"
#include "platform/storage/Storage.h"
#include "records/Base64.h"
#include "records/RecordStore.h"
#include "tests/app/AppFixture.h"

namespace pennywhim::testing {
namespace {

std::string MusicClip(AppRun& app) {
  pw::AudioSource* player = app.state().music_player();
  return player && player->clip() ? player->clip()->resource_path() : "";
}

// What the loading screen shows, frame by frame, until it hands over.
struct LoadingWatch {
  std::vector<float> bars;     // after each frame spent on the loading screen
  int frames_after_ready = 0;  // of those, frames in which the load was already at 0.9
};

LoadingWatch WatchLoading(AppRun& app, const std::string& target) {
  LoadingWatch w;
  for (int frame = 0; frame < 600 && app.screen() != target; ++frame) {
    app.h().RunFrames(1);
    if (app.screen() != "03.Loading") continue;
    auto* loading = app.Node("")->GetComponent<LoadingController>();
    w.bars.push_back(loading->bar());
    if (loading->load() && loading->load()->progress() >= 0.9f) ++w.frames_after_ready;
  }
  return w;
}

// The target may replace the loading screen only in the frame in which the bar reaches 1: every
// frame seen on the loading screen has the bar below 1, the bar never goes back, and it was
// nearly full just before the swap.
void ExpectBarGlidedToTheEnd(const LoadingWatch& w) {
  ASSERT_FALSE(w.bars.empty());
  EXPECT_TRUE(std::is_sorted(w.bars.begin(), w.bars.end()));
  EXPECT_LT(*std::max_element(w.bars.begin(), w.bars.end()), 1.f);
  EXPECT_GT(w.bars.back(), 0.9f);
  EXPECT_GE(w.frames_after_ready, 20) << "a quick load still lets the bar glide";
}

void ExpectLoadingShows(AppRun& app, const char* background, const char* icon) {
  ASSERT_EQ(app.screen(), "03.Loading");
  app.h().RunFrames(1);  // the screen's controller starts in its first frame
  auto* image = app.Node("Img_Background")->GetComponent<pw::Image>();
  auto expected = app.h().engine().resources().LoadSprite(background);
  ASSERT_TRUE(expected.ok());
  EXPECT_EQ(image->sprite, *expected) << "background should be " << background;
  for (const char* name : {"GO_BM_Icon", "GO_BS_Icon", "GO_BA_Icon", "GO_BT_Icon"}) {
    EXPECT_EQ(app.Node(name)->active_self(), std::string(name) == icon) << name;
  }
  EXPECT_FALSE(app.state().IsPlayMusic()) << "the loading screen stops the music";
}

TEST(FlowTest, IntroMenuPlayLoadingSceneAndBackToTheMenu) {
  auto app = StartApp("01.Intro");
  ASSERT_TRUE(app);
  app->h().RunFrames(1);
  // The intro's layout carries its own copy of the global state, which gives way to the living one.
  EXPECT_EQ(app->Node("Singleton"), nullptr);
  ASSERT_NE(Singleton::Get(), nullptr);
  app->state().SetSTutorial(false);  // the scene's tutorial was seen before
  EXPECT_EQ(Singleton::Get()->node()->parent(), nullptr) << "the state lives on its own root";
  EXPECT_FALSE(app->Node("GO_LoadingText")->active_self());
  EXPECT_EQ(MusicClip(*app), "Music/Main");

  // The intro hands over by itself once its animation is over.
  ASSERT_TRUE(app->RunUntilScreen("02.Main"));
  app->h().RunFrames(1);
  EXPECT_TRUE(app->state().IsPlayMusic());
  EXPECT_EQ(app->state().music_starts(), 1) << "the intro's music runs on into the menu";

  // Play: its sound at once, the loading screen half a second later.
  auto* sounds = app->Node("Sounds")->GetComponent<SoundsController>();
  const int plays = sounds->source(1)->source().starts();
  const int clicks = sounds->source(0)->source().starts();
  ASSERT_TRUE(app->Tap("Button_Play"));
  EXPECT_EQ(sounds->source(1)->source().starts(), plays + 1);
  EXPECT_EQ(sounds->source(0)->source().starts(), clicks);
  app->h().RunFrames(24);  // 0.43 s after the press
  EXPECT_EQ(app->screen(), "02.Main");
  ASSERT_TRUE(app->RunUntilScreen("03.Loading", 10));
  EXPECT_EQ(app->state().GetLoadState(), 1);
  ExpectLoadingShows(*app, "UI/Loading_BS", "GO_BS_Icon");

  LoadingWatch to_scene = WatchLoading(*app, "04.Scene");
  ASSERT_EQ(app->screen(), "04.Scene");
  ExpectBarGlidedToTheEnd(to_scene);
  app->h().RunFrames(1);
  EXPECT_EQ(MusicClip(*app), "Music/Scene");

  // Back to the menu from the side menu's leave entry, once the dialog's yes: through the
  // loading screen, and the menu's music starts again.
  ASSERT_TRUE(app->TapSceneMenu("Button_Exit"));
  app->h().RunFrames(20);  // grown in
  ASSERT_TRUE(app->Tap("Info/GO_Window/GO_ButtonAccept"));
  ASSERT_TRUE(app->RunUntilScreen("03.Loading", 40));
  ExpectLoadingShows(*app, "UI/Loading_BM", "GO_BM_Icon");
  LoadingWatch to_menu = WatchLoading(*app, "02.Main");
  ASSERT_EQ(app->screen(), "02.Main");
  ExpectBarGlidedToTheEnd(to_menu);
  app->h().RunFrames(1);
  EXPECT_TRUE(app->state().IsPlayMusic());
  EXPECT_EQ(MusicClip(*app), "Music/Main");
  EXPECT_EQ(app->state().music_starts(), 3) << "intro, scene, and the menu again";
}

TEST(FlowTest, WorkScreensReachEachOtherThroughTheLoadingScreen) {
  auto app = StartApp("04.Scene");
  if (app) app->state().SetSTutorial(false);  // the tutorial was seen before
  ASSERT_TRUE(app);
  struct Step {
    std::function<bool(AppRun&)> tap;
    const char* background;
    const char* icon;
    const char* target;
    const char* music;
    std::vector<const char*> answers;  // the screen's dialog asks first
  };
  const char* const kAvatarInfo = "Info/GO_Window/";
  auto tap = [](const char* path) { return [path](AppRun& a) { return bool(a.Tap(path)); }; };
  // The avatar strip's add button, the first child of the strip.
  auto add_avatar = [](AppRun& a) {
    pw::Node* root = a.h().engine().screens().current_root();
    return root && bool(a.Tap(root->FindInSubtree("Button_AvatarAdd")));
  };
  const Step walk[] = {
      {add_avatar,
       "UI/Loading_BA",
       "GO_BA_Icon",
       "05.Avatar",
       "Music/Avatar",
       {"GO_ButtonAvatarAdd"}},
      {tap("GO_Interface/GO_TopBar/Button_GoScene"),
       "UI/Loading_BS",
       "GO_BS_Icon",
       "04.Scene",
       "Music/Scene",
       {"GO_ButtonDeleteAvatar/Button_DiscardAvatar", "GO_ButtonOkay"}},
      // With two saved scenes the studio button asks first.
      {tap("GO_ButtonStudio"),
       "UI/Loading_BT",
       "GO_BT_Icon",
       "06.Studio",
       "Music/Studio",
       {"GO_ButtonStudio"}},
      // The studio asks before it goes back to the scene screen.
      {tap("GO_UI_Top/Button_Scene"),
       "UI/Loading_BS",
       "GO_BS_Icon",
       "04.Scene",
       "Music/Scene",
       {"GO_ButtonScene/Button_Scene"}},
      {[](AppRun& a) { return bool(a.TapSceneMenu("Button_Exit")); },
       "UI/Loading_BM",
       "GO_BM_Icon",
       "02.Main",
       "Music/Main",
       {"GO_ButtonAccept"}},
  };
  // Two saved scenes open the studio.
  {
    pw::Storage storage(pw::Storage::DefaultRoot());
    SceneStore store(storage);
    pw::Bitmap picture(8, 8);
    picture.Fill({10, 20, 30, 255});
    SSaveData scene;
    scene.SSceneImage = Base64Encode(pw::PngCodec::Encode(picture).value());
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(store.Write(i, scene).ok());
  }
  // Tutorials seen on an earlier run: no first-visit window stands in the way.
  app->state().SetATutorial(false);
  app->state().SetSTutorial(false);
  app->state().SetMTutorial(false);
  app->h().RunFrames(2);
  for (const Step& step : walk) {
    SCOPED_TRACE(step.target);
    ASSERT_TRUE(step.tap(*app));
    for (const char* answer : step.answers) {
      app->h().RunFrames(20);  // grown in
      ASSERT_TRUE(app->Tap(std::string(kAvatarInfo) + answer));
    }
    // After a dialog, once it has shrunk away.
    ASSERT_TRUE(app->RunUntilScreen("03.Loading", step.answers.empty() ? 5 : 40));
    ExpectLoadingShows(*app, step.background, step.icon);
    ASSERT_TRUE(app->RunUntilScreen(step.target, 200));
    app->h().RunFrames(1);
    EXPECT_EQ(MusicClip(*app), step.music);
  }
}

// On a work screen the back key first closes an open window, then leads to the menu.
TEST(FlowTest, BackKeyOnAWorkScreenClosesTheWindowThenGoesToTheMenu) {
  auto app = StartApp("04.Scene");
  if (app) app->state().SetSTutorial(false);  // the tutorial was seen before
  ASSERT_TRUE(app);
  app->h().RunFrames(2);
  ASSERT_TRUE(app->TapSceneMenu("Button_Setting"));
  app->h().RunFrames(20);
  ASSERT_TRUE(app->state().GetShowSettingPopup());
  app->h().PressBack();
  app->h().RunFrames(30);
  EXPECT_FALSE(app->state().GetShowSettingPopup());
  EXPECT_EQ(app->h().engine().screens().current_name(), "04.Scene") << "only the window closed";
  app->h().PressBack();
  ASSERT_TRUE(app->RunUntilScreen("03.Loading", 5));
  ASSERT_TRUE(app->RunUntilScreen("02.Main", 200));
}

TEST(FlowTest, BarTrailsTheProgressAndCatchesUpWithinASecond) {
  const double dt = 1.0 / 60;
  // Ready in the first frame: the bar glides and reaches exactly 1 within a second.
  float bar = 0;
  double t = 0;
  int frames = 0;
  while (bar != 1.f && frames < 200) {
    bar = LoadingController::StepBar(bar, 0.9f, t, dt);
    ++frames;
  }
  EXPECT_EQ(bar, 1.f);
  EXPECT_GE(frames, 20) << "it glides rather than jumps";
  EXPECT_LE(frames, 61) << "and arrives within a second";

  // A slow load: the bar stays behind the progress and its clock starts again each time it
  // catches up.
  bar = 0;
  t = 0;
  for (float p : {0.1f, 0.2f, 0.3f, 0.45f, 0.6f}) {
    for (int i = 0; i < 90; ++i) {
      bar = LoadingController::StepBar(bar, p, t, dt);
      ASSERT_LE(bar, p);
    }
    EXPECT_FLOAT_EQ(bar, p);
    EXPECT_LT(t, 0.05) << "caught up, so the clock was set back";
  }

  // Odd starting values still end on exactly 1 (no rounding left over).
  for (float start : {0.1f, 0.3f, 0.7f, 0.999999f}) {
    double clock = 2;
    EXPECT_EQ(LoadingController::StepBar(start, 0.95f, clock, dt), 1.f) << start;
  }
}

TEST(FlowTest, PromotedAppsComeInTurnThenNone) {
  int shown = 0;
  std::vector<int> seen;
  for (int visit = 0; visit < 8; ++visit) {
    seen.push_back(shown);
    shown = MenuController::NextTovarinAds(shown);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 0, 1}));
}

TEST(FlowTest, AnUnknownLoadStateLeadsToTheMenu) {
  for (int state : {0, 4, -1, 99}) {
    LoadTarget target = LoadingController::TargetFor(state);
    EXPECT_STREQ(target.screen, "02.Main") << state;
    EXPECT_STREQ(target.background, "UI/Loading_BM") << state;
  }
}

TEST(FlowTest, BackKeyOnTheMenuClosesTheReviewWindowFirstThenQuits) {
  auto app = StartApp("02.Main");
  ASSERT_TRUE(app);
  app->h().RunFrames(2);
  ASSERT_TRUE(app->Tap("GO_ButtonReview"));
  pw::Node* window = app->Node("Review/GO_Window");
  ASSERT_TRUE(window->active_self());
  EXPECT_TRUE(app->state().GetShowReviewPopup());
  app->h().RunFrames(20);

  app->h().PressBack();
  EXPECT_EQ(app->quits, 0);
  app->h().RunFrames(30);
  EXPECT_FALSE(window->active_self());
  EXPECT_FALSE(app->state().GetShowReviewPopup());
  EXPECT_EQ(app->quits, 0);
  EXPECT_TRUE(app->opened.empty());

  app->h().PressBack();
  EXPECT_EQ(app->quits, 1);
}

// Play, then the star before the screen changes: the window must not open (it would be torn away
// with the menu), and its flag must not follow the user to the next screens: back on the menu the
// back key quits again.
TEST(FlowTest, OncePlayIsAcceptedTheMenuTakesNoMoreTapsAndNoFlagOutlivesIt) {
  auto app = StartApp("02.Main");
  ASSERT_TRUE(app);
  app->h().RunFrames(2);
  ASSERT_TRUE(app->Tap("Button_Play"));
  app->h().RunFrames(3);
  for (const char* button : {"GO_ButtonReview", "Button_Privacy", "Button_Exit"}) {
    EXPECT_TRUE(app->Tap(button)) << button;
  }
  EXPECT_FALSE(app->Node("Review/GO_Window")->active_self());
  EXPECT_FALSE(app->state().GetShowReviewPopup());
  EXPECT_TRUE(app->opened.empty());
  EXPECT_EQ(app->quits, 0);
  ASSERT_TRUE(app->RunUntilScreen("04.Scene"));

  // A window the menu left open when it unloaded lowers its flag as it goes.
  ASSERT_TRUE(app->h().engine().screens().LoadNow("02.Main").ok());
  app->h().RunFrames(2);
  ASSERT_TRUE(app->Tap("GO_ButtonReview"));
  ASSERT_TRUE(app->state().GetShowReviewPopup());
  ASSERT_TRUE(app->h().engine().screens().LoadNow("05.Avatar").ok());
  app->h().RunFrames(1);
  EXPECT_FALSE(app->state().GetShowReviewPopup());
  ASSERT_TRUE(app->h().engine().screens().LoadNow("02.Main").ok());
  app->h().RunFrames(2);
  app->h().PressBack();
  EXPECT_EQ(app->quits, 1);
}

// The whole opening animation plays on the first start only; a returning child sees its short
// form. Either way the menu is built while the animation plays, so it takes over in the frame the
// animation calls back, with the intro's music running on.
TEST(FlowTest, IntroPlaysWholeOnceThenShortAndTheMenuIsReadyWhenItEnds) {
  struct Start {
    const char* name;
    double length;
  };
  std::unique_ptr<AppRun> app;
  for (Start start : {Start{"first start", IntroAnimation::kLength},
                      Start{"later start", IntroAnimation::kShortLength}}) {
    SCOPED_TRACE(start.name);
    app = app ? RestartApp(std::move(app), "01.Intro") : StartApp("01.Intro");
    ASSERT_TRUE(app);
    int frames = 0;
    float menu_built = 0;  // how far the menu's load had come on the intro's last frame
    for (; frames < 600 && app->screen() == "01.Intro"; ++frames) {
      if (auto* intro = app->Node("")->GetComponent<IntroController>();
          intro && intro->menu_load()) {
        menu_built = intro->menu_load()->progress();
      }
      app->h().RunFrames(1);
    }
    ASSERT_EQ(app->screen(), "02.Main");
    const double seconds = frames / 60.0;
    EXPECT_GE(seconds, start.length);
    EXPECT_LE(seconds, start.length + 0.1) << "each step of the animation ends on a frame";
    EXPECT_GE(menu_built, 0.9f) << "the menu was built before the animation ended";
    app->h().RunFrames(1);
    EXPECT_EQ(app->state().music_starts(), 1) << "the intro's music runs on into the menu";
  }
}

// The intro's title speaks the app's language too (the stored choice, else the system's).
TEST(FlowTest, IntroShowsTheTitleOfTheLanguage) {
  for (auto [locale, title] : {std::pair{"ja_JP", 1}, {"ru_RU", 9}, {"en_US", 0}, {"xx_XX", 0}}) {
    SCOPED_TRACE(locale);
    auto app = StartApp("01.Intro", locale);
    ASSERT_TRUE(app);
    app->h().RunFrames(1);
    auto* image = app->Node("Title")->GetComponent<pw::Image>();
    auto expected = app->h().engine().resources().LoadSprite("UI/Title_" + std::to_string(title));
    ASSERT_TRUE(expected.ok());
    EXPECT_EQ(image->sprite, *expected);
  }
}

TEST(FlowTest, MenuShowsTheTitleAndPrivacyCaptionOfTheLanguage) {
  struct Case {
    int language;
    int title;
    const char* privacy;
  };
  for (Case c : {Case{0, 0, "Privacy Policy"}, Case{1, 1, "プライバシーポリシー"},
                 Case{10, 10, "นโยบายความเป็นส่วนตัว"}, Case{13, 13, "Kebijakan Pribadi"},
                 Case{42, 0, "Privacy Policy"}}) {
    SCOPED_TRACE(c.language);
    auto app = StartApp("05.Avatar");  // any screen; the menu is loaded after the change
    ASSERT_TRUE(app);
    app->state().SetLanguage(c.language);
    ASSERT_TRUE(app->h().engine().screens().LoadNow("02.Main").ok());
    app->h().RunFrames(2);
    for (int i = 0; i < 14; ++i) {
      EXPECT_EQ(app->Node("GO_Title/" + std::to_string(i))->active_self(), i == c.title) << i;
    }
    EXPECT_EQ(app->Node("Button_Privacy/Txt_Privacy")->GetComponent<pw::Text>()->text, c.privacy);
    // This build is for Google Play: the promoted-app buttons stay as the layout has them.
    EXPECT_FALSE(app->Node("GO_TovarinAd1")->active_self());
    EXPECT_EQ(app->state().GetTovarinAds(), 0);
  }
}

TEST(FlowTest, MenuReadsTheApiLevelOnlyOnAnAndroidDevice) {
  struct Case {
    pw::Platform platform;
    bool development_run;
    int expected;
  };
  for (Case c : {Case{pw::Platform::kAndroid, false, 33}, Case{pw::Platform::kAndroid, true, 0},
                 Case{pw::Platform::kDesktop, false, 0}}) {
    pw::Device::Facts facts;
    facts.platform = c.platform;
    facts.development_run = c.development_run;
    facts.android_api_level = 33;
    auto app = StartApp("02.Main", facts);
    ASSERT_TRUE(app);
    app->h().RunFrames(2);
    EXPECT_EQ(app->state().GetAndroidSDK(), c.expected);
    EXPECT_TRUE(pw::Device::KeepAwake());
    EXPECT_FALSE(pw::Device::MultiTouchEnabled());
  }
}

TEST(FlowTest, MenuButtonsOpenTheirPagesForThisStore) {
  auto app = StartApp("02.Main");
  ASSERT_TRUE(app);
  app->h().RunFrames(2);
  ASSERT_TRUE(app->Tap("Button_Privacy"));
  if (ParentalGateController::kEnabled) {
    EXPECT_TRUE(app->opened.empty()) << "the policy waits for a grown-up";
  }
  ASSERT_TRUE(app->SolveGate());
  ASSERT_EQ(app->opened.size(), 1u);
  EXPECT_EQ(app->opened[0], app->shell->services().product->PrivacyUrl());
  ASSERT_TRUE(app->Tap("Button_Exit"));
  EXPECT_EQ(app->quits, 1);
}

}  // namespace
}  // namespace pennywhim::testing
