// The tutorial windows of the three work screens, mounted on those screens the way their layouts
// mount them: opening on the first visit, turning pages, GO_2, reopening, and every page's texts
// laid out in every language.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/AudioSourceComponent.h"
#include "app/Localization.h"
#include "app/SettingController.h"
#include "app/SoundsController.h"
#include "app/TutorialBook.h"
#include "app/TutorialController.h"
#include "platform/core/Image.h"
#include "platform/core/Text.h"
#include "platform/engine/Engine.h"
#include "platform/harness/ScriptParser.h"
#include "platform/harness/ScriptRunner.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/EngineTextRasterizer.h"
#include "platform/screen/ScreenManager.h"
#include "platform/screen/TemplateInstantiator.h"
#include "platform/storage/Storage.h"
#include "platform/text/TextEngine.h"
#include "tests/app/AppFixture.h"

namespace pennywhim::testing {
namespace {

// These tests drive the three tutorial windows through one table: each test starts the app on a
// screen, gets the window's controller from Mount, and then turns pages by calling handlers,
// tapping buttons or playing a script. Results are read back from the node tree under "Tutorial/",
// from the app state and from the stored preferences. Mount has to come first, because the paths
// used by Shown resolve only once the window hangs under the current screen. The later tests
// measure the page texts with the text engine and save pictures of the pages.
struct Tutorial {
  const char* screen;
  const char* prefab;
  const char* key;  // its first-visit preference
  int pages;
  // One character for each page, read as go2[page - 1], so the string has to be exactly as long as
  // pages: "SHHSSHU" has 7 characters for the 7 avatar pages. A shorter string would make the row
  // check read past the last page's row.
  const char* go2;   // per page: S shown, H hidden, U unchanged
  const char* menu;  // the screen's side-menu button, under the window's panel
};

// The order matters: several tests take a row by its index, 0 for the avatar, 1 for the scene and
// 2 for the studio.
const Tutorial kTutorials[] = {
    {"05.Avatar", "Prefab/Window_ATutorial", "ATutorial", 7, "SHHSSHU",
     "GO_Interface/GO_TopBar/GO_ButtonMenu"},
    {"04.Scene", "Prefab/Window_STutorial", "STutorial", 11, "USHHSUSHSSH", "GO_ButtonMenu"},
    {"06.Studio", "Prefab/Window_MTutorial", "MTutorial", 7, "HSUSHHS", "GO_UI_Menu/Button_Menu"},
};

// Mounts the window on the current screen, as a work screen's layout does; a screen whose layout
// has it already is tested with its own.
TutorialController* Mount(AppRun& app, const Tutorial& t) {
  pw::Node* root = app.h().engine().screens().current_root();
  if (!root) return nullptr;
  // Looking for an existing window first keeps a second one from being added under the same name,
  // where a path lookup could no longer tell the two apart.
  if (pw::Node* own = root->FindPath("Tutorial/GO_Window")) {
    return own->GetComponent<TutorialController>();
  }
  auto mounted = app.h().engine().templates().Instantiate(t.prefab, *root);
  if (!mounted) {
    ADD_FAILURE() << mounted.error().message;
    return nullptr;
  }
  (*mounted)->set_name("Tutorial");
  // The rename just above is what makes paths such as "Tutorial/GO_Window/Txt_Page" work for a
  // mounted window, the same paths that serve a window the layout already has. The controller sits
  // on GO_Window, not on the prefab's root, so a caller that needs the root goes through
  // node()->parent().
  pw::Node* window = (*mounted)->FindPath("GO_Window");
  return window ? window->GetComponent<TutorialController>() : nullptr;
}

// A missing node or component gives "<no text>" and not an empty string, because some pages are
// expected to show an empty second paragraph and a wrong path must not pass for one.
std::string TextOf(pw::Node* node) {
  auto* text = node ? node->GetComponent<pw::Text>() : nullptr;
  return text ? text->text : "<no text>";
}

std::string Shown(AppRun& app, const std::string& path) {
  return TextOf(app.Node("Tutorial/GO_Window/" + path));
}

// Reads through a second Preferences object over the same storage, so a value that was only set in
// the app's own object and not yet flushed does not count. The default is true, so a key that was
// never written reads as a first visit still to come.
bool StoredFlag(AppRun& app, const char* key) {
  pw::Preferences on_disk(app.shell->storage());
  return on_disk.GetBool(key, true);
}

// Follows the first-visit flag through its whole life: the window opens once, the flag is in
// storage while the window is still open, and neither loading the screen again nor restarting the
// app opens it a second time.
TEST(TutorialTest, OpensByItselfOnTheFirstVisitOnlyAlsoAfterARestart) {
  for (const Tutorial& t : kTutorials) {
    SCOPED_TRACE(t.screen);
    auto app = StartApp(t.screen);
    ASSERT_TRUE(app);
    TutorialController* tutorial = Mount(*app, t);
    ASSERT_TRUE(tutorial);
    EXPECT_FALSE(tutorial->node()->active_self()) << "the layout keeps it closed";

    ASSERT_TRUE(tutorial->OpenOnFirstVisit());
    EXPECT_FALSE(StoredFlag(*app, t.key)) << "stored and flushed as it opens";
    // Each window has a preference of its own, so opening one must leave the first visit of the
    // other two screens pending.
    for (const Tutorial& other : kTutorials) {
      if (&other != &t) {
        EXPECT_TRUE(StoredFlag(*app, other.key)) << other.key;
      }
    }
    EXPECT_TRUE(app->state().GetShowTutorialPopup());
    EXPECT_TRUE(app->Node("Tutorial/GO_Panel")->active_self());
    app->h().RunFrames(20);
    EXPECT_EQ(Shown(*app, "Txt_Page"), "1 / " + std::to_string(t.pages));
    ASSERT_TRUE(app->Node(t.menu));
    EXPECT_FALSE(app->Tap(t.menu)) << "the panel takes the touches behind it";

    ASSERT_TRUE(app->Tap("Tutorial/GO_Window/Button_Close"));
    // Thirty frames are half a second at 60 frames a second, enough for the closing animation to
    // finish; only then are the window, its panel and the popup flag expected to be down.
    app->h().RunFrames(30);
    EXPECT_FALSE(tutorial->node()->active_self());
    EXPECT_FALSE(app->Node("Tutorial/GO_Panel")->active_self());
    EXPECT_FALSE(app->state().GetShowTutorialPopup());

    // Entering the screen again, then after the app was closed and started again.
    ASSERT_TRUE(app->h().engine().screens().LoadNow(t.screen).ok());
    // The screen was loaded anew, so the controller is fetched again from the current root and the
    // pointer from before the load is not used any more.
    tutorial = Mount(*app, t);
    ASSERT_TRUE(tutorial);
    EXPECT_FALSE(tutorial->OpenOnFirstVisit());
    EXPECT_FALSE(tutorial->node()->active_self());
    // The running app is moved into RestartApp and the variable takes the new one, so the nodes
    // and controllers of the old run must not be touched afterwards. What carries over is the
    // stored flag, which is the point of this step.
    app = RestartApp(std::move(app), t.screen);
    ASSERT_TRUE(app);
    tutorial = Mount(*app, t);
    ASSERT_TRUE(tutorial);
    EXPECT_FALSE(tutorial->OpenOnFirstVisit());
    EXPECT_FALSE(app->state().GetShowTutorialPopup());
    // The side menu still opens it, on page 1 of this visit.
    tutorial->OpenFromMenu();
    app->h().RunFrames(20);
    EXPECT_TRUE(tutorial->node()->active_self());
    // Nothing has turned a page since the restart, so the menu opens the window at page 1.
    EXPECT_EQ(tutorial->iPage(), 1);
  }
}

TEST(TutorialTest, NoArrowLeadsNowhereAndTheHandlersThereOnlyClick) {
  for (const Tutorial& t : kTutorials) {
    SCOPED_TRACE(t.screen);
    auto app = StartApp(t.screen);
    ASSERT_TRUE(app);
    TutorialController* tutorial = Mount(*app, t);
    ASSERT_TRUE(tutorial);
    tutorial->OpenFromMenu();
    app->h().RunFrames(20);
    pw::AudioSource& click =
        app->Node("Sounds")->GetComponent<SoundsController>()->source(0)->source();
    const auto press = [&](void (TutorialController::*button)(), int expected_page) {
      const int clicks = click.starts();
      (tutorial->*button)();
      EXPECT_EQ(click.starts(), clicks + 1);
      EXPECT_EQ(tutorial->iPage(), expected_page);
      EXPECT_EQ(Shown(*app, "Txt_Page"),
                std::to_string(expected_page) + " / " + std::to_string(t.pages));
    };
    pw::Node* next = app->Node("Tutorial/GO_Window/Button_Next");
    pw::Node* prev = app->Node("Tutorial/GO_Window/Button_Prev");
    ASSERT_TRUE(next && prev);
    // The first page shows no previous arrow; the handler itself still only clicks there.
    EXPECT_FALSE(prev->active_in_hierarchy());
    press(&TutorialController::OnClickPrev, 1);
    for (int page = 2; page <= t.pages; ++page) {
      EXPECT_TRUE(next->active_in_hierarchy()) << "next arrow on page " << page - 1;
      press(&TutorialController::OnClickNext, page);
      EXPECT_TRUE(prev->active_in_hierarchy()) << "previous arrow on page " << page;
    }
    // The last page shows no next arrow; the handler itself still only clicks there.
    EXPECT_FALSE(next->active_in_hierarchy());
    const std::string last_title = Shown(*app, "Header/Txt_Title");
    press(&TutorialController::OnClickNext, t.pages);
    EXPECT_EQ(Shown(*app, "Header/Txt_Title"), last_title);
    press(&TutorialController::OnClickPrev, t.pages - 1);
    EXPECT_TRUE(next->active_in_hierarchy());

    // The window's own buttons reach the same handlers.
    ASSERT_TRUE(app->Tap("Tutorial/GO_Window/Button_Prev"));
    EXPECT_EQ(tutorial->iPage(), t.pages - 2);
    ASSERT_TRUE(app->Tap("Tutorial/GO_Window/Button_Next"));
    EXPECT_EQ(tutorial->iPage(), t.pages - 1);
  }
}

// Page 4 of the avatar tutorial, closed, the language changed in the settings window, reopened
// from the side menu.
TEST(TutorialTest, ReopensOnTheSamePageInTheNewLanguage) {
  auto app = StartApp("05.Avatar");
  ASSERT_TRUE(app);
  TutorialController* tutorial = Mount(*app, kTutorials[0]);
  ASSERT_TRUE(tutorial);
  ASSERT_TRUE(tutorial->OpenOnFirstVisit());
  app->h().RunFrames(20);
  EXPECT_EQ(Shown(*app, "Header/Txt_Title"), "[ Item ]");
  // Three turns from page 1 lead to page 4, the page that has to survive the closing and the
  // language change.
  for (int i = 0; i < 3; ++i) tutorial->OnClickNext();
  EXPECT_EQ(Shown(*app, "Header/Txt_Title"), "[ Changing colors and makeup ]");
  app->h().PressBack();
  app->h().RunFrames(30);
  ASSERT_FALSE(tutorial->node()->active_self());

  // The settings window, as the screen's settings entry opens it.
  app->Node("Settings/GO_Window")->GetComponent<SettingController>()->Open();
  app->h().RunFrames(20);
  // The language changes while the tutorial is closed, so its texts can only be right if they are
  // looked up again when it reopens.
  app->Node("Settings/GO_Window")->GetComponent<SettingController>()->OnChangeLanguage(1);
  ASSERT_TRUE(app->Tap("Settings/GO_Window/Button_Close"));
  app->h().RunFrames(30);

  tutorial->OpenFromMenu();
  app->h().RunFrames(20);
  const Localization& texts = *app->shell->services().texts;
  EXPECT_EQ(tutorial->iPage(), 4);
  EXPECT_EQ(Shown(*app, "Txt_Page"), "4 / 7");
  EXPECT_EQ(Shown(*app, "Header/Txt_Title"), texts.Get(1, "tutorial_a4_title"));
  EXPECT_EQ(Shown(*app, "Txt_Tutorial1"), texts.Get(1, "tutorial_a4_1"));
  EXPECT_EQ(Shown(*app, "Txt_Tutorial2"), texts.Get(1, "tutorial_a4_2"));
  // Guards the checks above: if both languages had the same title, a window still showing English
  // would pass them.
  EXPECT_NE(texts.Get(1, "tutorial_a4_title"), texts.Get(0, "tutorial_a4_title"));
}

// GO_2 follows each page's row; an unchanged row keeps what the page drawn before it left, in
// whichever order the pages are reached.
TEST(TutorialTest, GO2FollowsThePageRowsAndUnchangedRowsKeepThePreviousState) {
  for (const Tutorial& t : kTutorials) {
    SCOPED_TRACE(t.screen);
    auto app = StartApp(t.screen);
    ASSERT_TRUE(app);
    TutorialController* tutorial = Mount(*app, t);
    ASSERT_TRUE(tutorial);
    pw::Node* go2 = tutorial->GO_2();
    ASSERT_TRUE(go2);
    // Taken from the layout because the scene tutorial's first row is U: its page 1 has to keep
    // whatever the layout set.
    bool expected = go2->active_self();  // what the layout starts with
    tutorial->OpenFromMenu();
    // Carries the expected state from one page to the next, so it must be called once after every
    // turn and in the order of the turns. S and H overwrite the state, U leaves it as the previous
    // page did.
    const auto check = [&](int page) {
      const char row = t.go2[page - 1];
      if (row != 'U') expected = row == 'S';
      EXPECT_EQ(go2->active_self(), expected) << "page " << page << " row " << row;
    };
    check(1);
    for (int page = 2; page <= t.pages; ++page) {
      tutorial->OnClickNext();
      check(page);
    }
    // Walking back matters because an unchanged row then inherits from the page after it. Scene
    // page 6 takes its state from page 5 on the way up and from page 7 on the way down.
    for (int page = t.pages - 1; page >= 1; --page) {
      tutorial->OnClickPrev();
      check(page);
    }
    // Every unchanged row reached from a shown page and from a hidden one.
    for (int page = 1; page <= t.pages; ++page) {
      // The walks alone do not reach each U row from both states: studio page 3 lies between two S
      // pages, so it is only ever entered with GO_2 shown. Here the state before the page is set
      // by hand, once each way.
      if (t.go2[page - 1] != 'U') continue;
      for (bool before : {true, false}) {
        go2->SetActive(before);
        tutorial->Page(page);
        EXPECT_EQ(go2->active_self(), before) << "page " << page;
      }
    }
  }
  // The avatar tutorial's pages 6 and 7: page 7 keeps what page 6 left, back on 6 it hides again.
  auto app = StartApp("05.Avatar");
  ASSERT_TRUE(app);
  TutorialController* tutorial = Mount(*app, kTutorials[0]);
  ASSERT_TRUE(tutorial);
  tutorial->OpenFromMenu();
  tutorial->Page(6);
  tutorial->OnClickNext();
  EXPECT_FALSE(tutorial->GO_2()->active_self());
  // Page 5 has an S row, so jumping from it straight to 7 arrives with GO_2 shown, while the step
  // from page 6 above arrived with it hidden. Page 7 has to keep either one.
  tutorial->Page(5);
  tutorial->Page(7);
  EXPECT_TRUE(tutorial->GO_2()->active_self());
  tutorial->OnClickPrev();
  EXPECT_FALSE(tutorial->GO_2()->active_self());
}

// Nothing GO_2 draws lies over the screenshot: a badge on the picture hid part of it and looked
// like a button that did nothing.
TEST(TutorialTest, WhatGO2ShowsStaysOffThePicture) {
  for (const Tutorial& t : kTutorials) {
    SCOPED_TRACE(t.screen);
    auto app = StartApp(t.screen);
    ASSERT_TRUE(app);
    TutorialController* tutorial = Mount(*app, t);
    ASSERT_TRUE(tutorial);
    tutorial->OpenFromMenu();
    const auto world_rect = [](const pw::Node& node) {
      return node.WorldTransform().ApplyRect(node.LocalRect());
    };
    for (int page = 1; page <= t.pages; ++page) {
      tutorial->Page(page);
      app->h().RunFrames(1);  // lays the window out
      if (!tutorial->GO_2()->active_self()) continue;
      const pw::RectF picture = world_rect(*tutorial->Img_Capture());
      std::vector<const pw::Node*> below{tutorial->GO_2()};
      while (!below.empty()) {
        const pw::Node* node = below.back();
        below.pop_back();
        if (!node->active_self()) continue;
        for (std::size_t i = 0; i < node->child_count(); ++i) below.push_back(node->child(i));
        const auto* image = node->GetComponent<pw::Image>();
        if (!image || !image->sprite) continue;
        const pw::RectF r = world_rect(*node);
        const bool overlaps = r.x < picture.right() && picture.x < r.right() &&
                              r.y < picture.top() && picture.y < r.top();
        EXPECT_FALSE(overlaps) << node->name() << " covers the picture on page " << page;
      }
    }
  }
}

// Each language shows the pictures taken in it, so a Thai child reads Thai inside them; a page
// whose picture shows no words has only the English one, which every language falls back to.
TEST(TutorialTest, ShowsThePicturesOfTheCurrentLanguageAndEnglishWhereItHasNone) {
  struct Book {
    const Tutorial& tutorial;
    const TutorialBook& book;
    int worded_page;
  };
  const Book books[] = {{kTutorials[0], kAvatarTutorial, 3},
                        {kTutorials[1], kSceneTutorial, 9},
                        {kTutorials[2], kStudioTutorial, 1}};
  for (const Book& b : books) {
    SCOPED_TRACE(b.tutorial.screen);
    auto app = StartApp(b.tutorial.screen);
    ASSERT_TRUE(app);
    TutorialController* tutorial = Mount(*app, b.tutorial);
    ASSERT_TRUE(tutorial);
    pw::Resources& resources = app->h().engine().resources();
    const Localization& texts = *app->shell->services().texts;
    tutorial->OpenFromMenu();
    for (int language = 0; language < Localization::kLanguageCount; ++language) {
      app->state().SetLanguage(language);
      const std::string code = texts.Code(language);
      int own = 0;
      for (int page = 1; page <= b.book.page_count(); ++page) {
        tutorial->Page(page);
        const std::string mine = b.book.CapturePath(page, code);
        const bool has_own = language != 0 && resources.Exists(mine);
        own += has_own ? 1 : 0;
        const std::string expected = has_own ? mine : b.book.CapturePath(page);
        auto sprite = resources.LoadSprite(expected);
        ASSERT_TRUE(sprite.ok()) << expected;
        const auto* image = tutorial->Img_Capture()->GetComponent<pw::Image>();
        EXPECT_EQ(image->sprite.get(), sprite->get()) << code << " page " << page;
      }
      // Each tutorial has a page whose screen is mostly words (a dialog, the save/load window,
      // the movie list), taken in every language.
      if (language != 0) {
        EXPECT_TRUE(resources.Exists(b.book.CapturePath(b.worded_page, code))) << code;
        EXPECT_GT(own, 0) << code;
      }
    }
  }
}

// The save/load page names the button the save/load window shows, in every language.
TEST(TutorialTest, TheSaveLoadPageNamesTheSaveButtonAsTheWindowLabelsIt) {
  auto app = StartApp("04.Scene");
  ASSERT_TRUE(app);
  const Localization& texts = *app->shell->services().texts;
  for (int language = 0; language < Localization::kLanguageCount; ++language) {
    const std::string& page = texts.Get(language, kSceneTutorial.FirstKey(9));
    const std::string& button = texts.Get(language, "library_scene_add");
    EXPECT_NE(page.find(button), std::string::npos)
        << texts.Code(language) << ": \"" << page << "\" does not name \"" << button << "\"";
  }
}

TEST(TutorialTest, ScenePageTenSaysWherePicturesGoByEditionAndApiLevel) {
  struct Case {
    int market, sdk;
    const char* key;
  };
  // Edition 2 gets the album text at whatever level. For editions 0 and 1 the level decides, and
  // the cases sit on both sides of the step: 28 still names the folders, 29 is the first to name
  // Pictures. Level 0 counts as below the step.
  const Case cases[] = {
      {2, 0, "tutorial_b10_2_album"},     {2, 33, "tutorial_b10_2_album"},
      {0, 0, "tutorial_b10_2_folders"},   {0, 28, "tutorial_b10_2_folders"},
      {1, 28, "tutorial_b10_2_folders"},  {0, 29, "tutorial_b10_2_pictures"},
      {1, 34, "tutorial_b10_2_pictures"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kSceneTutorial.SecondKey(10, c.market, c.sdk), c.key) << c.market << " " << c.sdk;
  }
  // Only page 10 has variants; page 9 keeps its plain key even for edition 2, which would choose
  // the album text one page later.
  EXPECT_EQ(kSceneTutorial.SecondKey(9, 2, 0), "tutorial_b9_2");
  EXPECT_EQ(kSceneTutorial.SecondKey(8, 0, 0), "") << "the mirror page has one paragraph";

  // On the window, with this build's edition.
  auto app = StartApp("04.Scene");
  ASSERT_TRUE(app);
  TutorialController* tutorial = Mount(*app, kTutorials[1]);
  ASSERT_TRUE(tutorial);
  tutorial->OpenFromMenu();
  app->state().SetAndroidSDK(28);
  tutorial->Page(10);
  EXPECT_EQ(Shown(*app, "Txt_Tutorial2"),
            "Screenshot files will be saved as png, and videos will be saved as gif to folders "
            "below :\n\n1. Screenshot : Pennywhim/Pictures\n2. Video : Pennywhim/Movies");
  app->state().SetAndroidSDK(29);
  // The paragraph is chosen while the page is drawn, so the same page has to be drawn again after
  // the level changes from 28 to 29.
  tutorial->Page(10);
  EXPECT_EQ(Shown(*app, "Txt_Tutorial2"),
            "Screenshot files will be saved as png, and videos will be saved as gif to folders "
            "below :\n\nPictures");
  tutorial->Page(8);
  EXPECT_EQ(Shown(*app, "Txt_Tutorial2"), "") << "a page without one empties it";

  // The scene screen saves PNG pictures: no language may promise jpg.
  const Localization& texts = *app->shell->services().texts;
  for (int language = 0; language < Localization::kLanguageCount; ++language) {
    for (const char* key :
         {"tutorial_b10_2_album", "tutorial_b10_2_folders", "tutorial_b10_2_pictures"}) {
      // All three variants are checked in each language, whichever one this build's edition would
      // show.
      const std::string& text = texts.Get(language, key);
      EXPECT_NE(text.find("png"), std::string::npos) << language << " " << key;
      EXPECT_EQ(text.find("jpg"), std::string::npos) << language << " " << key;
    }
  }
}

TEST(TutorialTest, DrawsTheEnglishTextsAndAMissingScreenshotAsNoPicture) {
  auto app = StartApp("06.Studio");
  ASSERT_TRUE(app);
  TutorialController* tutorial = Mount(*app, kTutorials[2]);
  ASSERT_TRUE(tutorial);
  tutorial->OpenFromMenu();
  tutorial->Page(3);
  EXPECT_EQ(Shown(*app, "Header/Txt_Title"), "[ Edit Mode 1 ]");
  EXPECT_EQ(Shown(*app, "Txt_Tutorial2"),
            "The buttons at the top are your saved scenes.\n\nTap them to create a frame.");
  app->state().SetLanguage(42);  // outside 0..13: English
  tutorial->Page(6);
  EXPECT_EQ(Shown(*app, "Txt_Tutorial1"),
            "It shows a short animation of the screen turning black before showing the next "
            "screen.");
  EXPECT_EQ(Shown(*app, "Txt_Tutorial2"), "");

  pw::Resources& resources = app->h().engine().resources();
  for (int page = 1; page <= 7; ++page) {
    tutorial->Page(page);
    pw::Node* capture = tutorial->Img_Capture();
    auto* image = capture->GetComponent<pw::Image>();
    const bool packaged = resources.Exists("Tutorial/C" + std::to_string(page));
    EXPECT_EQ(capture->active_self(), packaged) << page;
    EXPECT_EQ(image->sprite != nullptr, packaged) << page;
  }
}

// A journey reaches the window's buttons by the handlers they are bound to, as a work screen's
// journeys will once the screens mount the window.
TEST(TutorialTest, AJourneyTurnsThePagesAndClosesTheWindow) {
  auto app = StartApp("06.Studio");
  ASSERT_TRUE(app);
  TutorialController* tutorial = Mount(*app, kTutorials[2]);
  ASSERT_TRUE(tutorial);
  ASSERT_TRUE(tutorial->OpenOnFirstVisit());
  // The script starts on page 1: two presses of Next give "3 / 7", one of Prev gives "2 / 7".
  // Texts are found by node name alone, without the window's path, and the last line expects the
  // counter to be hidden once the window is closed.
  auto script = pw::ScriptParser::Parse(
      "press OnClickNext\n"
      "press OnClickNext\n"
      "expect-text Txt_Page \"3 / 7\"\n"
      "expect-text Txt_Title \"[ Edit Mode 1 ]\"\n"
      "press OnClickPrev\n"
      "expect-text Txt_Page \"2 / 7\"\n"
      "press OnClickClose\n"
      "expect Txt_Page hidden\n",
      "tutorial.pwscript");
  ASSERT_TRUE(script.ok()) << script.error().message;
  pw::ScriptRunner runner(app->h().engine(), {.out_dir = app->h().data_dir() / "journey"});
  pw::Status played = runner.Run(*script);
  EXPECT_TRUE(played.ok()) << played.error().message;
  EXPECT_FALSE(app->state().GetShowTutorialPopup());
}

// Translates a widget's settings into the text engine's own style. An alignment that is neither of
// the two named ones becomes centre or middle. The best-fit setting is not carried over, so a text
// is measured at the widget's font size.
pw::text::TextStyle StyleOf(const pw::Text& text, int language) {
  pw::text::TextStyle style;
  style.language = language;
  style.size = text.font_size;
  style.wrap = text.wrap;
  style.horizontal = text.h_align == pw::HAlign::Left    ? pw::text::HorizontalAlign::kLeft
                     : text.h_align == pw::HAlign::Right ? pw::text::HorizontalAlign::kRight
                                                         : pw::text::HorizontalAlign::kCenter;
  style.vertical = text.v_align == pw::VAlign::Top      ? pw::text::VerticalAlign::kTop
                   : text.v_align == pw::VAlign::Bottom ? pw::text::VerticalAlign::kBottom
                                                        : pw::text::VerticalAlign::kMiddle;
  return style;
}

// Every text of every page, in every language (and each of page 10's three second paragraphs),
// laid out in its box at the reference canvas size: it must fit without breaking a word and
// without a glyph the fonts lack.
TEST(TutorialTest, EveryPageFitsItsWindowInEveryLanguage) {
  auto app = StartApp("04.Scene");
  ASSERT_TRUE(app);
  // The cast gives null when the app runs with some other rasterizer; the test then stops here,
  // because the layout has to come from the engine itself.
  auto* rasterizer = dynamic_cast<pw::EngineTextRasterizer*>(&app->h().engine().text_rasterizer());
  ASSERT_TRUE(rasterizer) << "the text engine did not start";
  pw::text::TextEngine& engine = rasterizer->engine();
  const Localization& texts = *app->shell->services().texts;
  int laid_out = 0;
  for (const Tutorial& t : kTutorials) {
    TutorialController* tutorial = Mount(*app, t);
    ASSERT_TRUE(tutorial);
    const TutorialBook& book = tutorial->book();
    const auto box_of = [&](const char* path) {
      return app->Node(std::string("Tutorial/GO_Window/") + path);
    };
    for (int language = 0; language < Localization::kLanguageCount; ++language) {
      for (int page = 1; page <= book.page_count(); ++page) {
        std::vector<std::pair<const char*, std::string>> shown = {
            {"Header/Txt_Title", book.TitleKey(page)},
            {"Txt_Tutorial1", book.FirstKey(page)},
        };
        // The set removes repeats. An ordinary page gives the same key for all four combinations;
        // scene page 10 gives three, since edition 2 has the album text at both levels while
        // edition 0 differs between 28 and 29.
        std::set<std::string> seconds;
        for (int market : {0, 2}) {
          for (int sdk : {28, 29}) seconds.insert(book.SecondKey(page, market, sdk));
        }
        for (const std::string& key : seconds) {
          // An empty key means the page has no second paragraph, so there is nothing to lay out or
          // to count.
          if (!key.empty()) shown.emplace_back("Txt_Tutorial2", key);
        }
        for (const auto& [path, key] : shown) {
          ASSERT_TRUE(texts.Has(language, key)) << language << " " << key;
          pw::Node* node = box_of(path);
          ASSERT_TRUE(node) << path;
          const auto* widget = node->GetComponent<pw::Text>();
          const pw::RectF rect = node->LocalRect();
          const pw::Vec2 size{rect.w, rect.h};
          // The box is cut down to whole units, never rounded up, so a text that passes is not
          // relying on a fraction of a unit the widget does not have.
          pw::text::TextLayout layout =
              engine.Layout(texts.Get(language, key), StyleOf(*widget, language),
                            {static_cast<int>(size.x), static_cast<int>(size.y)});
          EXPECT_TRUE(layout.fits())
              << "language " << language << " " << key << " needs " << layout.content_width()
              << " x " << layout.content_height() << " in " << size.x << " x " << size.y;
          EXPECT_EQ(layout.missing_glyphs(), 0) << "language " << language << " " << key;
          ++laid_out;
        }
      }
    }
    // Removes the whole mounted prefab, whose root is the parent of the controller's node. If it
    // stayed, the next Mount would find "Tutorial/GO_Window" and hand back this window for another
    // tutorial.
    tutorial->node()->parent()->Destroy();
    app->h().RunFrames(1);
  }
  // The tutorials have 7 + 11 + 7 = 25 pages, each with at least a title and a first paragraph in
  // 14 languages, which makes 700. The count must be higher because some pages have a second
  // paragraph too.
  EXPECT_GT(laid_out, 25 * 14 * 2);
}

::testing::AssertionResult Within(pw::Node* inner, pw::Node* outer) {
  if (!inner || !outer) return ::testing::AssertionFailure() << "missing node";
  // Both rectangles are brought into world space first, so nodes with different parents or scales
  // can be compared. Edges that touch count as inside.
  const pw::RectF a = inner->WorldTransform().ApplyRect(inner->LocalRect());
  const pw::RectF b = outer->WorldTransform().ApplyRect(outer->LocalRect());
  if (a.x >= b.x && a.y >= b.y && a.right() <= b.right() && a.top() <= b.top()) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << inner->Path() << " sticks out of " << outer->Path();
}

// The window and everything on it inside the screen; the pages are written to the build folder
// (tutorial_<language>_<page>.png) to look at: all of them in English, a few in Japanese, Thai,
// Russian and Vietnamese.
TEST(TutorialTest, TheWindowStaysOnTheScreenAndItsPagesArePictured) {
  struct Look {
    int language;
    const char* code;
    std::vector<int> pages;  // empty: all
  };
  const Look looks[] = {
      {0, "en", {}}, {1, "ja", {1, 7}}, {10, "th", {4, 10}}, {9, "ru", {7}}, {11, "vi", {5, 10}}};
  for (const Tutorial& t : kTutorials) {
    auto app = StartApp(t.screen);
    ASSERT_TRUE(app);
    TutorialController* tutorial = Mount(*app, t);
    ASSERT_TRUE(tutorial);
    tutorial->OpenFromMenu();
    app->h().RunFrames(30);
    pw::Node* window = tutorial->node();
    pw::Node* screen = app->h().engine().screens().current_root();
    EXPECT_TRUE(Within(window, screen));
    for (const char* part :
         {"Picture", "Txt_Tutorial1", "Txt_Tutorial2", "Button_Prev", "Button_Next", "Txt_Page"}) {
      EXPECT_TRUE(Within(window->FindPath(part), window)) << part;
    }
    // The header and the close button are held to the screen only, not to the window, so they may
    // overlap the window's edge.
    EXPECT_TRUE(Within(window->FindPath("Header"), screen));
    EXPECT_TRUE(Within(window->FindPath("Button_Close"), screen));
    for (const Look& look : looks) {
      // English is pictured for all three tutorials, the other languages only for the one with 11
      // pages, as their page lists go up to 10. That makes 25 + 7 = 32 pictures.
      if (look.pages.empty() || t.pages == 11) {
        app->state().SetLanguage(look.language);
        for (int page = 1; page <= t.pages; ++page) {
          if (!look.pages.empty() &&
              std::find(look.pages.begin(), look.pages.end(), page) == look.pages.end()) {
            continue;
          }
          tutorial->Page(page);
          app->h().RunFrames(1);
          // The nine characters dropped are "Tutorial/", so the capture path "Tutorial/C3" gives
          // the file name tutorial_en_C3.png.
          const std::string name = std::string(PW_TEST_OUTPUT_DIR "/tutorial_") + look.code + "_" +
                                   tutorial->book().CapturePath(page).substr(9) + ".png";
          EXPECT_TRUE(app->h().SaveScreenshot(name).ok()) << name;
        }
      }
    }
  }
}

}  // namespace
}  // namespace pennywhim::testing
