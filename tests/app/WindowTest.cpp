// The popup pattern and the three shell windows (review, settings, more apps) on real screens.
#include <SDL.h>

#include <gtest/gtest.h>

#include "app/AudioSourceComponent.h"
#include "app/MoreAppsController.h"
#include "app/ParentalGateController.h"
#include "app/ProductConfig.h"
#include "app/ReviewController.h"
#include "app/SettingController.h"
#include "app/SoundsController.h"
#include "platform/core/Image.h"
#include "platform/core/Text.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Preferences.h"
#include "platform/storage/Storage.h"
#include "platform/widgets/Dropdown.h"
#include "platform/widgets/Scrollbar.h"
#include "platform/widgets/Slider.h"
#include "tests/app/AppFixture.h"

namespace pennywhim::testing {
namespace {

// These tests open the shell windows with the taps a player would make, let frames run so that the
// animations play, and then compare the node tree, the app state, the audio and the recorded store
// addresses. Two helpers start the app and leave a window open, and others reach into the language
// list. Looking at a window before enough frames have run sees it half grown or half closed, so
// the frame counts between steps matter. Preferences are reread through a second object wherever a
// test is about what reached storage.
std::string TextAt(AppRun& app, const std::string& path) {
  pw::Node* node = app.Node(path);
  auto* text = node ? node->GetComponent<pw::Text>() : nullptr;
  return text ? text->text : "<no text at " + path + ">";
}

std::unique_ptr<AppRun> MenuWithReviewOpen() {
  auto app = StartApp("02.Main");
  if (!app) return nullptr;
  app->h().RunFrames(2);
  // A failed tap is only recorded here, since gtest's fatal assertions need a function that
  // returns void. Callers get the app all the same and fail on their own checks.
  EXPECT_TRUE(app->Tap("GO_ButtonReview"));
  app->h().RunFrames(20);  // grown in
  return app;
}

TEST(WindowTest, ReviewOpensTheStorePageOnceAfterTheWindowHasShrunkAway) {
  auto app = MenuWithReviewOpen();
  ASSERT_TRUE(app);
  // The pointer stays in use across the closing and the second opening, because the window is
  // switched off and on again and not rebuilt.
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
  // Three more requests arrive during one closing: close, review and back. Together they must
  // still lead to a single store page and a single closing, which the size check below confirms.
  review->OnClickReview();
  app->h().PressBack();
  EXPECT_TRUE(app->state().GetShowReviewPopup()) << "the flag stays up while closing";
  app->h().RunFrames(30);

  EXPECT_FALSE(window->active_self());
  EXPECT_FALSE(app->Node("Review/GO_Panel")->active_self());
  EXPECT_FALSE(app->state().GetShowReviewPopup());
  // With the gate enabled the address must not have been opened yet at this point. With it
  // disabled this check is skipped, and SolveGate still has to report success.
  if (ParentalGateController::kEnabled) {
    EXPECT_TRUE(app->opened.empty()) << "the store page waits for a grown-up";
  }
  ASSERT_TRUE(app->SolveGate());
  ASSERT_EQ(app->opened.size(), 1u);
  EXPECT_EQ(app->opened[0], app->shell->services().product->ReviewUrl(0));
  // The request has to be cleared once it is served; if it stayed set, the plain close further
  // down would open the store page again.
  EXPECT_FALSE(review->bReview());
  // The back key pressed during the closing belonged to the window and must not have reached the
  // menu as a request to quit.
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
  // Stopped only after the window has grown in, so it is the closing alone that runs with game
  // time at zero.
  app->h().engine().time().set_time_scale(0);  // game time stopped; windows still animate
  window->GetComponent<ReviewController>()->OnClickClose();
  float largest = 0;
  int frames = 0;
  // The cap of 60 frames keeps a window that never closes from hanging the test; the check after
  // the loop then reports it.
  while (window->active_self() && frames < 60) {
    app->h().RunFrames(1);
    ++frames;
    largest = std::max(largest, window->scale().x);
  }
  EXPECT_FALSE(window->active_self());
  EXPECT_GT(largest, 1.0f) << "back-in swells before it shrinks";
  // 0.4 × 60 gives 24 frames, and the upper limit leaves two more for the frames in which the
  // animation starts and ends.
  EXPECT_GE(frames, 24);  // 0.4 s at 60 frames a second
  EXPECT_LE(frames, 26);
  EXPECT_FLOAT_EQ(window->scale().x, 0);
}

std::unique_ptr<AppRun> SceneWithSettingsOpen() {
  auto app = StartApp("04.Scene");
  if (app) app->state().SetSTutorial(false);  // the tutorial was seen before
  if (!app) return nullptr;
  // The tutorial flag was cleared before any frame ran, so that the tutorial does not open over
  // the menu this helper is about to tap.
  app->h().RunFrames(2);
  EXPECT_TRUE(app->TapSceneMenu("Button_Setting"));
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
  // The drag below assumes the handle starts at the right end; from anywhere else its distances
  // would not match the expected volumes.
  ASSERT_FLOAT_EQ(settings->S_MusicVolume()->value(), 1);

  // Dragging the music handle from the right end to the left end: only the music goes quiet,
  // and it follows the finger frame by frame, not at the release.
  std::vector<float> heard;
  // The 560 units are covered in 4 steps of 140, and the volume is noted at each one. After the
  // second step the handle has moved 280, half the track, which is why heard[1] is about 0.5 and
  // heard[3] is 0.
  ASSERT_TRUE(app->Drag(app->Node("Settings/GO_Window/S_MusicVolume/Handle Area/Handle"), {-560, 0},
                        4, [&](int) { heard.push_back(music->volume()); }));
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_NEAR(heard[1], 0.5f, 0.02f) << "halfway along the track";
  EXPECT_FLOAT_EQ(heard[3], 0);
  EXPECT_FLOAT_EQ(music->volume(), 0);
  EXPECT_FLOAT_EQ(app->state().GetMusicVolume(), 0);
  EXPECT_FLOAT_EQ(settings->fMusicVolume(), 0);
  EXPECT_FLOAT_EQ(settings->S_MusicVolume()->value(), 0);
  EXPECT_FLOAT_EQ(audio.listener_volume(), 1);

  // A press in the middle of the sound slider: the listener (every effect) follows, not the music.
  ASSERT_TRUE(app->Tap("Settings/GO_Window/S_SoundVolume"));
  EXPECT_NEAR(audio.listener_volume(), 0.5f, 0.02f);
  EXPECT_NEAR(app->state().GetSoundVolume(), 0.5f, 0.02f);
  EXPECT_FLOAT_EQ(music->volume(), 0);
  // This setting is why the two sliders stay independent: the music is not scaled by the listener,
  // which the sound slider turns down for the effects.
  EXPECT_TRUE(music->ignore_listener_volume());

  // Written, and made permanent by closing.
  EXPECT_TRUE(app->shell->preferences().HasUnflushedChanges());
  ASSERT_TRUE(app->Tap("Settings/GO_Window/Button_Close"));
  // No frames are run after the tap, so the flush cannot be left to the end of the closing
  // animation.
  EXPECT_FALSE(app->shell->preferences().HasUnflushedChanges());
  pw::Preferences reread(app->shell->storage());
  // The default of -1 lies outside the slider's range, so a key that was never written is not
  // mistaken for a volume of 0.
  EXPECT_FLOAT_EQ(reread.GetFloat("MusicVolume", -1), 0);
  EXPECT_NEAR(reread.GetFloat("SoundVolume", -1), 0.5f, 0.02f);
}

pw::Dropdown* LanguageList(AppRun& app) {
  pw::Node* node = app.Node("Settings/GO_Window/D_Language");
  return node ? node->GetComponent<pw::Dropdown>() : nullptr;
}

// The entries are looked up by name in the open list. Without a list the result is null, so an
// entry has to be fetched again after the list was closed and reopened.
pw::Node* Entry(pw::Dropdown& dropdown, int index) {
  return dropdown.list() ? dropdown.list()->FindInSubtree("Item " + std::to_string(index))
                         : nullptr;
}

// Opens the list and taps the entry, scrolling the list up (as a finger would) until it shows.
void ChooseLanguage(AppRun& app, int index) {
  pw::Dropdown* dropdown = LanguageList(app);
  ASSERT_TRUE(dropdown);
  ASSERT_TRUE(app.Tap("Settings/GO_Window/D_Language"));
  app.h().RunFrames(1);
  pw::Node* entry = Entry(*dropdown, index);
  ASSERT_TRUE(entry) << "the list is open";
  // The entry's grandparent is the node the finger drags on, two levels above the row itself.
  pw::Node* panel = entry->parent()->parent();
  // A tap fails while the entry is out of view, and that failure drives the scrolling: drag up by
  // 150, let 60 frames pass for the list to settle, then try again. After ten drags without
  // success the helper gives up.
  for (int tries = 0; !app.Tap(entry); ++tries) {
    ASSERT_LT(tries, 10) << "entry " << index << " never came into view";
    ASSERT_TRUE(app.Drag(panel, {0, 150}, 15));
    app.h().RunFrames(60);
  }
  app.h().RunFrames(1);
  EXPECT_FALSE(dropdown->shown()) << "choosing closes the list";
}

TEST(WindowTest, ALanguageChangeShowsAtTheNextOpening) {
  auto app = SceneWithSettingsOpen();
  ASSERT_TRUE(app);
  pw::Dropdown* dropdown = LanguageList(*app);
  ASSERT_TRUE(dropdown);
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_EQ(TextAt(*app, "Settings/GO_Window/Header/Txt_Title"), "Settings");

  ChooseLanguage(*app, 2);
  // The choice is stored in the state at once, while the texts already drawn keep the old
  // language. The next windows opened show whether they look their texts up afresh.
  EXPECT_EQ(app->state().GetLanguage(), 2);
  EXPECT_EQ(TextAt(*app, "Settings/GO_Window/Header/Txt_Title"), "Settings")
      << "texts on screen stay until shown again";
  ASSERT_TRUE(app->Tap("Settings/GO_Window/Button_Close"));
  app->h().RunFrames(30);

  // Another window comes first, to show that the new language reaches windows other than the one
  // it was chosen in.
  ASSERT_TRUE(app->TapSceneMenu("Button_MoreApps2"));
  app->h().RunFrames(20);
  EXPECT_EQ(TextAt(*app, "MoreApps/GO_Window/Row1/Button_Play1/Txt_Button1"), "지금 플레이 하기");
  EXPECT_EQ(TextAt(*app, "MoreApps/GO_Window/Header/Txt_Header"), "다른 앱");
  ASSERT_TRUE(app->Tap("MoreApps/GO_Window/Button_Close"));
  app->h().RunFrames(30);

  ASSERT_TRUE(app->TapSceneMenu("Button_Setting"));
  app->h().RunFrames(20);
  EXPECT_EQ(TextAt(*app, "Settings/GO_Window/Header/Txt_Title"), "설정");
  EXPECT_EQ(TextAt(*app, "Settings/GO_Window/D_Language/Caption"), "한국어");
}

TEST(WindowTest, TheBackgroundFlushKeepsALanguageChoice) {
  // The run without the event is the control: it shows that choosing a language does not write to
  // storage by itself, so the 6 found in the other run must come from the background event.
  for (bool background : {false, true}) {
    SCOPED_TRACE(background ? "sent to the background" : "still in front");
    auto app = SceneWithSettingsOpen();
    ASSERT_TRUE(app);
    ChooseLanguage(*app, 6);
    if (background) {
      SDL_Event event{};
      event.type = SDL_APP_WILLENTERBACKGROUND;
      // No frame is run after the push, so the choice has to be in storage by the time this call
      // returns.
      SDL_PushEvent(&event);
    }
    pw::Preferences on_disk(app->shell->storage());
    EXPECT_EQ(on_disk.GetInt("Language", -1), background ? 6 : -1);
  }
}

TEST(WindowTest, SettingsOpenOnTheSystemLanguageAndBackWaitsForAMessage) {
  auto app = StartApp("04.Scene", "th_TH");
  if (app) app->state().SetSTutorial(false);  // the tutorial was seen before
  ASSERT_TRUE(app);
  app->h().RunFrames(2);
  ASSERT_TRUE(app->TapSceneMenu("Button_Setting"));
  app->h().RunFrames(20);
  pw::Dropdown* dropdown = LanguageList(*app);
  ASSERT_TRUE(dropdown);
  EXPECT_EQ(dropdown->value(), 10);
  EXPECT_EQ(TextAt(*app, "Settings/GO_Window/D_Language/Caption"), "ไทย");

  // The list opens on that entry, highlighted and ticked, and only that one.
  ASSERT_TRUE(app->Tap("Settings/GO_Window/D_Language"));
  app->h().RunFrames(1);
  // All 14 entries exist even though only a few fit in view. The marks are looked for as child
  // nodes, so an entry that is not current must lack them altogether and not merely hide them.
  for (int i = 0; i < 14; ++i) {
    pw::Node* entry = Entry(*dropdown, i);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->FindPath("Check") != nullptr, i == 10) << "entry " << i;
    EXPECT_EQ(entry->FindPath("Current") != nullptr, i == 10) << "entry " << i;
  }
  // Entry 10 is far below the first six rows, so it can only be tapped if the list opened already
  // scrolled to it.
  EXPECT_TRUE(app->Tap(Entry(*dropdown, 10))) << "in view without scrolling";
  app->h().RunFrames(1);
  EXPECT_FALSE(dropdown->shown());
  EXPECT_EQ(app->state().GetLanguage(), 10);

  // Only the flag is raised and no dialog is built, which is enough to show that the window
  // consults the flag before it takes the back key. Lowering it again lets the same key close the
  // window.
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

pw::RectF WorldRect(pw::Node& node) { return node.WorldTransform().ApplyRect(node.LocalRect()); }

::testing::AssertionResult Within(pw::Node* inner, pw::Node* outer) {
  // A missing node becomes a failed check with a message instead of a null access. Edges that
  // touch count as inside, so a handle may lie flush with the border.
  if (!inner || !outer) return ::testing::AssertionFailure() << "missing node";
  pw::RectF a = WorldRect(*inner), b = WorldRect(*outer);
  if (a.x >= b.x && a.y >= b.y && a.right() <= b.right() && a.top() <= b.top()) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << inner->Path() << " [" << a.x << ", " << a.y << " .. " << a.right() << ", " << a.top()
         << "] sticks out of " << outer->Path() << " [" << b.x << ", " << b.y << " .. " << b.right()
         << ", " << b.top() << "]";
}

// The window with both handles at their ends and the list open (Indonesian: the longest name,
// the list's last entry) stays inside the window and the screen; the pictures are written to the
// build folder to look at.
TEST(WindowTest, TheSettingsControlsFitTheWindowAndTheScreen) {
  for (const char* locale : {"en_US", "ja_JP", "id_ID"}) {
    SCOPED_TRACE(locale);
    auto app = StartApp("04.Scene", locale);
    if (app) app->state().SetSTutorial(false);  // the tutorial was seen before
    ASSERT_TRUE(app);
    app->h().RunFrames(2);
    ASSERT_TRUE(app->TapSceneMenu("Button_Setting"));
    app->h().RunFrames(30);
    pw::Node* window = app->Node("Settings/GO_Window");
    auto* settings = window->GetComponent<SettingController>();
    for (float end : {0.f, 1.f}) {
      settings->S_MusicVolume()->SetValue(end);
      // The sliders are set to opposite ends, so the two passes cover both ends of each: 0 and 1
      // first, then 1 and 0.
      settings->S_SoundVolume()->SetValue(1 - end);
      for (const char* slider : {"S_MusicVolume", "S_SoundVolume"}) {
        const std::string at = std::string("Settings/GO_Window/") + slider;
        EXPECT_TRUE(Within(app->Node(at + "/Handle Area/Handle"), window)) << end;
        // The fill is held to its own slider, which is stricter than the handle's check against
        // the whole window.
        EXPECT_TRUE(Within(app->Node(at + "/Fill Area/Fill"), app->Node(at))) << end;
      }
    }
    settings->S_MusicVolume()->SetValue(0.3f);
    settings->S_SoundVolume()->SetValue(0.8f);
    app->h().RunFrames(1);
    const std::string name = std::string(PW_TEST_OUTPUT_DIR "/settings_window_") + locale;
    EXPECT_TRUE(app->h().SaveScreenshot(name + ".png").ok());

    ASSERT_TRUE(app->Tap("Settings/GO_Window/D_Language"));
    app->h().RunFrames(1);
    pw::Dropdown* dropdown = LanguageList(*app);
    ASSERT_TRUE(dropdown && dropdown->shown());
    pw::Node* panel = Entry(*dropdown, 0)->parent()->parent();
    EXPECT_TRUE(Within(panel, dropdown->list()));
    // The open list wears the interface art: its panel drawn opaque behind the entries.
    auto* panel_image = panel->GetComponent<pw::Image>();
    ASSERT_TRUE(panel_image && panel_image->sprite);
    EXPECT_GT(panel_image->color.a, 0.99f);
    EXPECT_TRUE(Within(app->Node("Settings/GO_Window/D_Language"), window));
    // Tapping the current entry leaves the language as it is but closes the list, so the list is
    // opened again below for its picture.
    EXPECT_TRUE(app->Tap(Entry(*dropdown, app->state().GetLanguage())))
        << "the current entry is in view";
    ASSERT_TRUE(app->Tap("Settings/GO_Window/D_Language"));
    app->h().RunFrames(1);
    EXPECT_TRUE(app->h().SaveScreenshot(name + "_list.png").ok());
  }
}

// Back with the list open closes the list only; the next back closes the window. The list says
// that more languages lie below the six it shows: a scroll bar whose handle covers the shown share.
TEST(WindowTest, BackWithTheLanguageListOpenClosesTheListOnly) {
  auto app = SceneWithSettingsOpen();
  ASSERT_TRUE(app);
  pw::Dropdown* dropdown = LanguageList(*app);
  ASSERT_TRUE(dropdown);
  ASSERT_TRUE(app->Tap("Settings/GO_Window/D_Language"));
  ASSERT_TRUE(dropdown->shown());
  pw::Node* bar = dropdown->list()->FindInSubtree("Scrollbar");
  ASSERT_NE(bar, nullptr) << "14 languages, 6 rows: the list shows it has more";
  auto* scrollbar = bar->GetComponent<pw::Scrollbar>();
  app->h().RunFrames(1);
  // Six of the 14 languages are in view, so the handle should cover 6 / 14, about 0.43 of the bar.
  // The value runs the other way round from a row index: 1 is the top of the list.
  EXPECT_NEAR(scrollbar->handle_share(), 6.0f / 14, 0.01f);
  EXPECT_NEAR(scrollbar->value(), 1.0f, 0.01f) << "opened on the first entry: the handle on top";

  app->h().PressBack();
  // Checked before any frame runs: the list closes at once, whereas the window needs its
  // animation. The frames that follow would give a window wrongly closed by the same key time to
  // disappear.
  EXPECT_FALSE(dropdown->shown());
  app->h().RunFrames(30);
  EXPECT_TRUE(app->Node("Settings/GO_Window")->active_self()) << "the window stays";
  EXPECT_TRUE(app->state().GetShowSettingPopup());
  app->h().PressBack();
  app->h().RunFrames(30);
  EXPECT_FALSE(app->Node("Settings/GO_Window")->active_self());
  // Leaving the list with the back key chooses nothing, so the language is the one it was opened
  // with.
  EXPECT_EQ(app->state().GetLanguage(), 0);
  ASSERT_TRUE(app->TapSceneMenu("Button_Setting")) << "nothing is left over the screen";
}

TEST(WindowTest, MoreAppsPlayButtonsOpenStorePagesAndTheWindowStays) {
  auto app = StartApp("06.Studio");
  ASSERT_TRUE(app);
  // The studio's first-visit flag has to be cleared before the first frames, or its tutorial could
  // cover the menu button.
  app->state().SetMTutorial(false);
  app->h().RunFrames(2);
  // The studio keeps it in its side menu.
  ASSERT_TRUE(app->Tap("GO_UI_Menu/Button_Menu"));
  app->h().RunFrames(2);
  ASSERT_TRUE(app->Tap("GO_SubMenu/Entry_MoreApps"));
  app->h().RunFrames(20);
  EXPECT_EQ(TextAt(*app, "MoreApps/GO_Window/Row3/Txt_Title3"), "Puzzle Pond");
  EXPECT_EQ(TextAt(*app, "MoreApps/GO_Window/Row3/Button_Play3/Txt_Button3"), "Play Now");
  ASSERT_TRUE(app->Tap("MoreApps/GO_Window/Row3/Button_Play3"));
  if (ParentalGateController::kEnabled) {
    EXPECT_TRUE(app->opened.empty()) << "the store page waits for a grown-up";
  }
  ASSERT_TRUE(app->SolveGate());
  ASSERT_EQ(app->opened.size(), 1u);
  // The row number in the button's name is also the number of the app: Button_Play3 must lead to
  // the address of app 3.
  EXPECT_EQ(app->opened[0], app->shell->services().product->PromotedAppUrl(0, 3));
  auto* window = app->Node("MoreApps/GO_Window")->GetComponent<MoreAppsController>();
  // 0 and 6 lie just outside both ends of the range 1..5. Neither may open an address, nor bring
  // up the gate for one.
  window->OnClickAd(0);
  window->OnClickAd(6);
  EXPECT_EQ(app->opened.size(), 1u) << "only 1..5 name an app";
  EXPECT_FALSE(app->state().GetShowParentalGate()) << "no check for an address that is not there";
  // Forty frames are more than a closing takes, so a window that had begun to close would be gone
  // by now. Unlike the review window, this one stays and keeps blocking touches after the store
  // page was opened.
  app->h().RunFrames(40);
  EXPECT_TRUE(app->Node("MoreApps/GO_Window")->active_self());
  EXPECT_TRUE(app->state().GetShowMoreAppsPopup());
  EXPECT_TRUE(app->state().GetTouchBlocked());
}

TEST(WindowTest, TheFiveEffectsFollowTheSoundVolumeAndTheMusicDoesNot) {
  auto app = StartApp("04.Scene");
  if (app) app->state().SetSTutorial(false);  // the tutorial was seen before
  ASSERT_TRUE(app);
  app->h().RunFrames(2);
  auto* sounds = app->Node("Sounds")->GetComponent<SoundsController>();
  const char* clips[] = {"Sounds/Click", "Sounds/Play", "Sounds/Delete", "Sounds/Warning",
                         "Sounds/Camera"};
  // The order of the sources is fixed, since other code asks for them by number: 0 is the click
  // and 3 the warning. Each must obey the listener volume, the reverse of the music's setting.
  for (int i = 0; i < 5; ++i) {
    ASSERT_NE(sounds->source(i), nullptr);
    EXPECT_EQ(sounds->source(i)->clip_path(), clips[i]);
    EXPECT_FALSE(sounds->source(i)->source().ignore_listener_volume());
  }
  // The counter is read before playing and compared by difference, so a warning that sounded
  // earlier would not upset the check.
  const int warnings = sounds->source(3)->source().starts();
  sounds->PlayWarning();
  EXPECT_EQ(sounds->source(3)->source().starts(), warnings + 1);
  app->state().SetSoundVolume(0);
  EXPECT_FLOAT_EQ(app->shell->audio().listener_volume(), 0);
  EXPECT_TRUE(app->state().IsPlayMusic());
  // The music keeps playing at its own volume of 1 with the listener at 0, so muting the effects
  // neither stops it nor makes it quieter.
  EXPECT_FLOAT_EQ(app->state().music_player()->volume(), 1);
}

}  // namespace
}  // namespace pennywhim::testing
