// The popup pattern and the three shell windows (review, settings, more apps) on real screens.
#include <SDL.h>

#include <gtest/gtest.h>

#include "app/AudioSourceComponent.h"
#include "app/MoreAppsController.h"
#include "app/ProductConfig.h"
#include "app/ReviewController.h"
#include "app/SettingController.h"
#include "app/SoundsController.h"
#include "app/widgets/SimpleDropdown.h"
#include "app/widgets/SimpleSlider.h"
#include "platform/core/Text.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Preferences.h"
#include "platform/storage/Storage.h"
#include "tests/app/AppFixture.h"

namespace pennywhim::testing {
namespace {

std::string TextAt(AppRun& app, const std::string& path) {
  pw::Node* node = app.Node(path);
  auto* text = node ? node->GetComponent<pw::Text>() : nullptr;
  return text ? text->text : "<no text at " + path + ">";
}

std::unique_ptr<AppRun> MenuWithReviewOpen() {
  auto app = StartApp("02.Main");
  if (!app) return nullptr;
  app->h().RunFrames(2);
  EXPECT_TRUE(app->Tap("GO_ButtonReview"));
  app->h().RunFrames(20);  // grown in
  return app;
}

TEST(WindowTest, ReviewOpensTheStorePageOnceAfterTheWindowHasShrunkAway) {
  auto app = MenuWithReviewOpen();
  ASSERT_TRUE(app);
  pw::Node* window = app->Node("Review/GO_Window");
  auto* review = window->GetComponent<ReviewController>();
  EXPECT_EQ(TextAt(*app, "Review/GO_Window/Txt_ReviewText"),
            "Thank you for enjoying 'Pennywhim'.\n\n"
            "We can make more fun game if you write review the game.");
  EXPECT_TRUE(app->Node("Review/GO_Panel")->active_self());
  EXPECT_FALSE(app->Tap("Button_Play")) << "the panel takes the touches behind the window";

  ASSERT_TRUE(app->Tap("Review/GO_Window/Button_Review"));
  EXPECT_TRUE(app->opened.empty()) << "nothing opens while the window is still there";
  // Asking again while it shrinks, by button and by the back key.
  review->OnClickClose();
  review->OnClickReview();
  app->h().PressBack();
  EXPECT_TRUE(app->state().GetShowReviewPopup()) << "the flag stays up while closing";
  app->h().RunFrames(30);

  EXPECT_FALSE(window->active_self());
  EXPECT_FALSE(app->Node("Review/GO_Panel")->active_self());
  EXPECT_FALSE(app->state().GetShowReviewPopup());
  ASSERT_EQ(app->opened.size(), 1u);
  EXPECT_EQ(app->opened[0], app->shell->services().product->ReviewUrl(0));
  EXPECT_FALSE(review->bReview());
  EXPECT_EQ(app->quits, 0);

  // Coming back: the window opens again, and closing it now opens nothing.
  ASSERT_TRUE(app->Tap("GO_ButtonReview"));
  app->h().RunFrames(20);
  ASSERT_TRUE(app->Tap("Review/GO_Window/Button_Close"));
  app->h().RunFrames(30);
  EXPECT_FALSE(window->active_self());
  EXPECT_EQ(app->opened.size(), 1u);
}

TEST(WindowTest, CloseAnimationSwellsThenShrinksOnUnscaledTime) {
  auto app = MenuWithReviewOpen();
  ASSERT_TRUE(app);
  pw::Node* window = app->Node("Review/GO_Window");
  EXPECT_FLOAT_EQ(window->scale().x, 1);
  app->h().engine().time().set_time_scale(0);  // game time stopped; windows still animate
  window->GetComponent<ReviewController>()->OnClickClose();
  float largest = 0;
  int frames = 0;
  while (window->active_self() && frames < 60) {
    app->h().RunFrames(1);
    ++frames;
    largest = std::max(largest, window->scale().x);
  }
  EXPECT_FALSE(window->active_self());
  EXPECT_GT(largest, 1.0f) << "back-in swells before it shrinks";
  EXPECT_GE(frames, 24);  // 0.4 s at 60 frames a second
  EXPECT_LE(frames, 26);
  EXPECT_FLOAT_EQ(window->scale().x, 0);
}

std::unique_ptr<AppRun> SceneWithSettingsOpen() {
  auto app = StartApp("04.Scene");
  if (!app) return nullptr;
  app->h().RunFrames(2);
  EXPECT_TRUE(app->Tap("Button_Settings"));
  app->h().RunFrames(20);
  EXPECT_TRUE(app->state().GetShowSettingPopup());
  return app;
}

TEST(WindowTest, SettingsSlidersChangeTheVolumesAtOnce) {
  auto app = SceneWithSettingsOpen();
  ASSERT_TRUE(app);
  auto* settings = app->Node("Settings/GO_Window")->GetComponent<SettingController>();
  pw::AudioSource* music = app->state().music_player();
  pw::Audio& audio = app->shell->audio();
  ASSERT_FLOAT_EQ(settings->S_MusicVolume()->value(), 1);

  // Dragging the music knob to the far left: only the music goes quiet, in the same frame.
  ASSERT_TRUE(app->h().Drag("S_MusicVolume", {-400, 0}, 3).ok());
  EXPECT_FLOAT_EQ(music->volume(), 0);
  EXPECT_FLOAT_EQ(app->state().GetMusicVolume(), 0);
  EXPECT_FLOAT_EQ(settings->fMusicVolume(), 0);
  EXPECT_FLOAT_EQ(audio.listener_volume(), 1);

  // A press in the middle of the sound slider: the listener (every effect) follows, not the music.
  ASSERT_TRUE(app->Tap("Settings/GO_Window/S_SoundVolume"));
  EXPECT_NEAR(audio.listener_volume(), 0.5f, 0.02f);
  EXPECT_NEAR(app->state().GetSoundVolume(), 0.5f, 0.02f);
  EXPECT_FLOAT_EQ(music->volume(), 0);
  EXPECT_TRUE(music->ignore_listener_volume());

  // Written, and made permanent by closing.
  EXPECT_TRUE(app->shell->preferences().HasUnflushedChanges());
  ASSERT_TRUE(app->Tap("Settings/GO_Window/Button_Close"));
  EXPECT_FALSE(app->shell->preferences().HasUnflushedChanges());
  pw::Preferences reread(app->shell->storage());
  EXPECT_FLOAT_EQ(reread.GetFloat("MusicVolume", -1), 0);
  EXPECT_NEAR(reread.GetFloat("SoundVolume", -1), 0.5f, 0.02f);
}

void ChooseLanguage(AppRun& app, int index) {
  ASSERT_TRUE(app.Tap("Settings/GO_Window/D_Language"));
  ASSERT_TRUE(app.Tap("Settings/GO_Window/D_Language/List/Item_" + std::to_string(index)));
}

TEST(WindowTest, ALanguageChangeShowsAtTheNextOpening) {
  auto app = SceneWithSettingsOpen();
  ASSERT_TRUE(app);
  auto* dropdown = app->Node("Settings/GO_Window/D_Language")->GetComponent<SimpleDropdown>();
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_EQ(TextAt(*app, "Settings/GO_Window/Header/Txt_Title"), "Settings");

  ChooseLanguage(*app, 2);
  EXPECT_EQ(app->state().GetLanguage(), 2);
  EXPECT_EQ(TextAt(*app, "Settings/GO_Window/Header/Txt_Title"), "Settings")
      << "texts on screen stay until shown again";
  ASSERT_TRUE(app->Tap("Settings/GO_Window/Button_Close"));
  app->h().RunFrames(30);

  ASSERT_TRUE(app->Tap("Button_MoreApps"));
  app->h().RunFrames(20);
  EXPECT_EQ(TextAt(*app, "MoreApps/GO_Window/Row1/Button_Play1/Txt_Button1"), "지금 플레이 하기");
  EXPECT_EQ(TextAt(*app, "MoreApps/GO_Window/Header/Txt_Header"), "다른 앱");
  ASSERT_TRUE(app->Tap("MoreApps/GO_Window/Button_Close"));
  app->h().RunFrames(30);

  ASSERT_TRUE(app->Tap("Button_Settings"));
  app->h().RunFrames(20);
  EXPECT_EQ(TextAt(*app, "Settings/GO_Window/Header/Txt_Title"), "설정");
  EXPECT_EQ(TextAt(*app, "Settings/GO_Window/D_Language/Caption"), "한국어");
}

TEST(WindowTest, TheBackgroundFlushKeepsALanguageChoice) {
  for (bool background : {false, true}) {
    SCOPED_TRACE(background ? "sent to the background" : "still in front");
    auto app = SceneWithSettingsOpen();
    ASSERT_TRUE(app);
    ChooseLanguage(*app, 6);
    if (background) {
      SDL_Event event{};
      event.type = SDL_APP_WILLENTERBACKGROUND;
      SDL_PushEvent(&event);
    }
    pw::Preferences on_disk(app->shell->storage());
    EXPECT_EQ(on_disk.GetInt("Language", -1), background ? 6 : -1);
  }
}

TEST(WindowTest, SettingsOpenOnTheSystemLanguageAndBackWaitsForAMessage) {
  auto app = StartApp("04.Scene", "th_TH");
  ASSERT_TRUE(app);
  app->h().RunFrames(2);
  ASSERT_TRUE(app->Tap("Button_Settings"));
  app->h().RunFrames(20);
  auto* dropdown = app->Node("Settings/GO_Window/D_Language")->GetComponent<SimpleDropdown>();
  EXPECT_EQ(dropdown->value(), 10);
  EXPECT_EQ(TextAt(*app, "Settings/GO_Window/D_Language/Caption"), "ไทย");

  app->state().SetShowInfoPopup(true);  // a message dialog over the window takes the back key
  app->h().PressBack();
  app->h().RunFrames(30);
  EXPECT_TRUE(app->Node("Settings/GO_Window")->active_self());
  app->state().SetShowInfoPopup(false);
  app->h().PressBack();
  app->h().RunFrames(30);
  EXPECT_FALSE(app->Node("Settings/GO_Window")->active_self());
  EXPECT_FALSE(app->state().GetShowSettingPopup());
}

TEST(WindowTest, MoreAppsPlayButtonsOpenStorePagesAndTheWindowStays) {
  auto app = StartApp("05.Avatar");
  ASSERT_TRUE(app);
  app->h().RunFrames(2);
  ASSERT_TRUE(app->Tap("Button_MoreApps"));
  app->h().RunFrames(20);
  EXPECT_EQ(TextAt(*app, "MoreApps/GO_Window/Row3/Txt_Title3"), "Puzzle Pond");
  EXPECT_EQ(TextAt(*app, "MoreApps/GO_Window/Row3/Button_Play3/Txt_Button3"), "Play Now");
  ASSERT_TRUE(app->Tap("MoreApps/GO_Window/Row3/Button_Play3"));
  ASSERT_EQ(app->opened.size(), 1u);
  EXPECT_EQ(app->opened[0], app->shell->services().product->PromotedAppUrl(0, 3));
  auto* window = app->Node("MoreApps/GO_Window")->GetComponent<MoreAppsController>();
  window->OnClickAd(0);
  window->OnClickAd(6);
  EXPECT_EQ(app->opened.size(), 1u) << "only 1..5 name an app";
  app->h().RunFrames(40);
  EXPECT_TRUE(app->Node("MoreApps/GO_Window")->active_self());
  EXPECT_TRUE(app->state().GetShowMoreAppsPopup());
  EXPECT_TRUE(app->state().GetTouchBlocked());
}

TEST(WindowTest, TheFiveEffectsFollowTheSoundVolumeAndTheMusicDoesNot) {
  auto app = StartApp("04.Scene");
  ASSERT_TRUE(app);
  app->h().RunFrames(2);
  auto* sounds = app->Node("Sounds")->GetComponent<SoundsController>();
  const char* clips[] = {"Sounds/Click", "Sounds/Play", "Sounds/Delete", "Sounds/Warning",
                         "Sounds/Camera"};
  for (int i = 0; i < 5; ++i) {
    ASSERT_NE(sounds->source(i), nullptr);
    EXPECT_EQ(sounds->source(i)->clip_path(), clips[i]);
    EXPECT_FALSE(sounds->source(i)->source().ignore_listener_volume());
  }
  sounds->PlayWarning();
  EXPECT_TRUE(sounds->source(3)->source().IsPlaying());
  app->state().SetSoundVolume(0);
  EXPECT_FLOAT_EQ(app->shell->audio().listener_volume(), 0);
  EXPECT_TRUE(app->state().IsPlayMusic());
  EXPECT_FLOAT_EQ(app->state().music_player()->volume(), 1);
}

}  // namespace
}  // namespace pennywhim::testing
