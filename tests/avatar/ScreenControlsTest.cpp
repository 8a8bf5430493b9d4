// The avatar screen as a child meets it: entering, the tabs and lists, the marks that follow the
// worn items, the side menu in its languages, dark mode, the reset and the ways out.

#include <gtest/gtest.h>

#include "app/Singleton.h"
#include "avatar/AvatarCategories.h"
#include "avatar/AvatarDialog.h"
#include "catalog/ScrollerController.h"
#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/core/Text.h"
#include "platform/input/PointerDispatcher.h"
#include "platform/prefs/Preferences.h"
#include "platform/widgets/ScrollView.h"
#include "tests/avatar/AvatarFixture.h"

namespace pennywhim::testing {
namespace {

// The categories that have an item of their own at the start, the first of their catalogue. The
// entry test and the reset test both rely on this list.
constexpr int kStartCategories[] = {0, 1, 2, 3, 5, 8, 11};

// Reads the mark from the list's data, not from a cell, so it also works for items scrolled out of
// view. A position past the end throws from at() instead of reading beyond the data.
bool Marked(ScrollerController* list, int position) {
  return list->list().data().at(static_cast<std::size_t>(position)).Selected();
}

// Used next to Marked to catch a stale second mark, which a look at one position would miss.
int MarkCount(ScrollerController* list) {
  int n = 0;
  for (const auto& d : list->list().data()) n += d.Selected() ? 1 : 0;
  return n;
}

// A cell of a shown list, found by the position it shows.
pw::Node* CellShowing(pw::Node* list, int position) {
  // Walks the subtree with its own stack. A cell counts when its index matches and it is active in
  // the hierarchy, so hidden cells are passed over whatever index they hold. The result is the
  // container inside the cell, which is what gets tapped, or null when that position is not on
  // show.
  std::vector<pw::Node*> stack = {list};
  while (!stack.empty()) {
    pw::Node* n = stack.back();
    stack.pop_back();
    if (auto* cell = n->GetComponent<ButtonItem>();
        cell && cell->DataIndex() == position && n->active_in_hierarchy()) {
      return n->FindInSubtree("GO_Container");
    }
    for (const auto& c : n->children()) stack.push_back(c.get());
  }
  return nullptr;
}

TEST(ScreenControlsTest, EnteringShowsTheStartingAvatarLiftedWithEverythingClosed) {
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  AvatarController& a = Avatar(*app);
  ASSERT_EQ(a.load_error(), "");
  // The avatar's resting height of -119 is raised by 55, which gives -64.
  EXPECT_FLOAT_EQ(a.GO_Avatar()->LocalPosition().y, -119 + 55);
  EXPECT_FALSE(a.GO_BannerAds->active_self());
  for (pw::Node* n : {a.GO_WindowColor.get(), a.GO_MenuPanel.get(), a.GO_SubMenu.get(),
                      a.GO_WindowSetting.get(), a.GO_WindowMoreApps.get()}) {
    EXPECT_FALSE(n->active_in_hierarchy()) << n->name();
  }
  for (int c = 0; c < kAvatarCategoryCount; ++c) {
    const bool start = std::find(std::begin(kStartCategories), std::end(kStartCategories), c) !=
                       std::end(kStartCategories);
    // Worn looks at the node, and kinds of one garment share it. The starting shirt of category 8
    // makes 9 and 10 count as worn too, and the pants of 11 do the same for 12.
    EXPECT_EQ(a.Worn(c), start || c == 9 || c == 10 || c == 12) << c;  // kinds share a node
    if (start) {
      EXPECT_EQ(a.ItemCode(c), a.catalogues().avatar[c].Llist[0].sCode);
    }
    EXPECT_FALSE(a.look().bMirror[c]);
    EXPECT_EQ(a.GO_Category[c]->active_self(), c == 0);
    EXPECT_EQ(ImageSprite(a.Img_Category[c].get()), TabSprite(c, c == 0));
  }
  EXPECT_EQ(SpriteName(*app, "SR_SkinBodyL"), "BodyL");
  EXPECT_EQ(Order(*app, "GO_Necklace"), 43);
  EXPECT_EQ(Order(*app, "GO_Glass"), 52);
  EXPECT_EQ(ImageSprite(a.GO_ButtonDelete.get()), "060");
  EXPECT_EQ(ImageSprite(a.GO_ButtonLayer.get()), "062");
  EXPECT_EQ(ImageSprite(a.GO_ButtonMirror.get()), "058");
  // The marks are read after two frames, once the open list has had time to set itself up.
  app->h().RunFrames(2);
  EXPECT_TRUE(Marked(a.CategoryList(0), 0));
  EXPECT_FALSE(app->state().GetShowTutorialPopup()) << "a tutorial already seen stays closed";
  EXPECT_FALSE(a.GO_WindowTutorial->active_self());
  // The drag threshold is half a centimetre in pixels, rounded down. At 320 dpi that is 320 * 0.5
  // / 2.54 = 62.99, so 62.
  EXPECT_EQ(app->h().engine().pointers().drag_threshold(),
            static_cast<int>(app->shell->device().Dpi() * 0.5f / 2.54f));
}

TEST(ScreenControlsTest, TheFirstVisitOpensTheTutorialOnce) {
  auto app = StartAvatarScreen("en_US", /*first_visit=*/true);
  ASSERT_TRUE(app);
  EXPECT_FALSE(app->state().GetATutorial());
  // The fallback passed here is true, so reading false proves that the value was really stored.
  // The flag is already cleared while the tutorial is still open, not when it is closed.
  EXPECT_FALSE(app->shell->preferences().GetBool("ATutorial", true));
  EXPECT_TRUE(app->state().GetShowTutorialPopup());
  EXPECT_TRUE(Avatar(*app).GO_WindowTutorial->active_self());
  app->h().PressBack();
  app->h().RunFrames(40);
  EXPECT_FALSE(app->state().GetShowTutorialPopup());
  // The screen is loaded again in the same app, so the second visit sees the state and preferences
  // the first one left.
  ASSERT_TRUE(app->h().engine().screens().LoadNow("05.Avatar").ok());
  app->h().RunFrames(2);
  EXPECT_FALSE(Avatar(*app).GO_WindowTutorial->active_self()) << "the second visit";
}

TEST(ScreenControlsTest, TheLayoutBindsEveryFieldButTheDialogStillToCome) {
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  AvatarController& a = Avatar(*app);
  // The fields are gathered as pointers, and a failure names a field by its place in this list:
  // first the single ones, then the arrays in the order they are added below.
  std::vector<const pw::NodeRef*> refs = {
      &a.GO_ButtonDelete,   &a.GO_ButtonLayer,   &a.GO_ButtonMirror,   &a.GO_ButtonDarkMode,
      &a.GO_MenuPanel,      &a.GO_SubMenu,       &a.Txt_Init,          &a.Txt_Settings,
      &a.Txt_Tutorial,      &a.Txt_MoreApps,     &a.Txt_Exit,          &a.Img_Background,
      &a.GO_BannerAds,      &a.GO_WindowSetting, &a.GO_WindowMoreApps, &a.GO_WindowColor,
      &a.GO_WindowTutorial, &a.GO_AvatarRoot};
  for (auto& r : a.Img_Category) refs.push_back(&r);
  for (auto& r : a.GO_Category) refs.push_back(&r);
  for (auto& r : a.GO_CategoryColor) refs.push_back(&r);
  for (auto& r : a.Img_ColorTab) refs.push_back(&r);
  for (auto& r : a.Img_ColorIcon) refs.push_back(&r);
  for (std::size_t i = 0; i < refs.size(); ++i) EXPECT_TRUE(*refs[i]) << "field " << i;
  for (int c = 0; c < kAvatarCategoryCount; ++c) {
    ScrollerController* list = a.CategoryList(c);
    ASSERT_NE(list, nullptr);
    // The letters show that each list sits at its own index. Two lists swapped in the layout would
    // both be bound and still fail here.
    EXPECT_EQ(list->letter(), AvatarCategoryLetter(c));
  }
  for (int t = 0; t < 6; ++t) EXPECT_EQ(a.ColorList(t)->letter(), 'A' + t);
}

TEST(ScreenControlsTest, EveryTabIsAFingerWideAndOpensItsList) {
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  AvatarController& a = Avatar(*app);
  // The order jumps between both ends of the tab row and starts away from tab 0, which is already
  // open, so every tap is a real change.
  for (int c : {3, 11, 20, 0, 9, 19, 5}) {
    SCOPED_TRACE(c);
    pw::Node* tab = a.Img_Category[c].get();
    const pw::Vec2 size = tab->RectSize();
    // RectSize is in the tab's own units, so it is multiplied by the world scale before it is held
    // against the minimum of 120.
    const float scale = tab->WorldTransform().scale.x;
    EXPECT_GE(size.x * scale, 120);
    EXPECT_GE(size.y * scale, 120);
    ASSERT_TRUE(app->Tap(tab));
    app->h().RunFrames(1);
    EXPECT_EQ(a.iCurrentCategory, c);
    // All tabs are checked after each tap, so a list left open or a tab left highlighted by the
    // previous one is found.
    for (int k = 0; k < kAvatarCategoryCount; ++k) {
      EXPECT_EQ(a.GO_Category[k]->active_self(), k == c);
      EXPECT_EQ(ImageSprite(a.Img_Category[k].get()), TabSprite(k, k == c));
    }
  }
  // A pick through the list's own button.
  ASSERT_TRUE(app->Tap(a.Img_Category[5].get()));
  // The list was just opened and gets a few frames to build its cells before one is looked for.
  app->h().RunFrames(3);
  pw::Node* cell = CellShowing(a.GO_Category[5].get(), 3);
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(app->Tap(cell));
  app->h().RunFrames(1);
  EXPECT_EQ(a.ItemCode(5), "F003");
  EXPECT_TRUE(Marked(a.CategoryList(5), 3));
}

TEST(ScreenControlsTest, ListsMarkTheWornItemOnlyWhereItIsOfTheirKind) {
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  AvatarController& a = Avatar(*app);
  // Item 4 of category 9 takes the place of the starting shirt. That is why the lists of 8 and 10
  // must show no mark although their shared node is worn.
  Pick(*app, 9, 4);
  Pick(*app, 5, 6);
  // Delete acts on the category of the pick before it. Here it empties category 5; below it takes
  // off the pants of 12, which had already replaced those of 11, so neither pants list keeps a
  // mark.
  a.OnClickDelete();
  Pick(*app, 12, 2);
  a.OnClickDelete();
  struct Case {
    int category;
    int marked;  // position, or -1 for no mark
  };
  const Case cases[] = {{8, -1}, {9, 4}, {10, -1}, {5, -1}, {11, -1}, {12, -1}, {1, 0}, {2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    a.OnClickCategory(c.category);
    app->h().RunFrames(3);
    ScrollerController* list = a.CategoryList(c.category);
    ASSERT_TRUE(list->GetInit());
    // The count rules out extra marks and the position check below rules out a wrong one.
    // Categories 1 and 2 were never touched and still mark their first item.
    EXPECT_EQ(MarkCount(list), c.marked < 0 ? 0 : 1);
    if (c.marked >= 0) {
      EXPECT_TRUE(Marked(list, c.marked));
    }
  }
  // An eyebrows code the catalogue no longer has marks the first button.
  a.OnClickCategory(0);
  Pick(*app, 0, 6);
  // The code is put on the node directly, past the list. Switching to another tab and back then
  // makes the list work out its mark again.
  a.LoadData(a.CategoryNode(0), 0, "A999");
  a.OnClickCategory(1);
  a.OnClickCategory(0);
  app->h().RunFrames(3);
  EXPECT_TRUE(Marked(a.CategoryList(0), 0));
}

TEST(ScreenControlsTest, TappingTheShownTabAgainScrollsItsListBack) {
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  AvatarController& a = Avatar(*app);
  // The pick leaves category 5 open, so the call further down is a second tap on the shown tab and
  // not a change of tab.
  Pick(*app, 5, 1);
  app->h().RunFrames(3);
  auto* view = a.GO_Category[5]->GetComponent<pw::ScrollView>();
  view->SetNormalizedPosition({1, 0});
  app->h().RunFrames(1);
  const float start = view->normalized_position().x;
  // Makes sure the list really was scrolled to its end; otherwise arriving at 0 would prove
  // nothing.
  ASSERT_GT(start, 0.9f);
  a.OnClickCategory(5);
  app->h().RunFrames(6);
  const float half = view->normalized_position().x;
  // After 6 frames the list must be somewhere between 20 and 80 percent of the way, which shows
  // that it glides and does not jump. After 15 frames in all it must rest at exactly 0.
  EXPECT_GT(half, 0.2f * start);
  EXPECT_LT(half, 0.8f * start);
  app->h().RunFrames(9);
  EXPECT_EQ(view->normalized_position().x, 0);
  EXPECT_EQ(a.iCurrentCategory, 5);
  EXPECT_EQ(a.ItemCode(5), "F001");
  EXPECT_TRUE(Marked(a.CategoryList(5), 1));
}

// One language number and its five captions, in the order of the text fields read in the test
// below.
struct CaptionCase {
  int language;
  std::array<const char*, 5> captions;
};

TEST(ScreenControlsTest, TheSideMenuSpeaksTheCurrentLanguage) {
  const CaptionCase cases[] = {
      {0, {"Reset", "Setting", "Tutorial", "More Games", "Leave Game"}},
      {2, {"초기화", "셋팅", "튜토리얼", "더 많은 게임", "게임 나가기"}},
      {1, {"初期化", "設定", "チュートリアル", "他のゲーム", "ゲーム終了"}},
      {10, {"รีเซ็ต", "การตั้งค่า", "สาธิตการเล่น", "เกมเพิ่ม", "ออกจากเกม"}},
      {13, {"Atur Ulang", "Pengaturan", "Tutorial", "Game Lainnya", "Keluar dari Game"}},
      {20, {"Reset", "Setting", "Tutorial", "More Games", "Leave Game"}}};
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  AvatarController& a = Avatar(*app);
  for (const CaptionCase& c : cases) {
    SCOPED_TRACE(c.language);
    // The language changes while the menu is closed and the captions are read after it opens, so
    // one running app can serve all the languages. Language 20 expects the same English texts as
    // language 0.
    app->state().SetLanguage(c.language);
    ASSERT_TRUE(app->Tap("GO_Interface/GO_TopBar/GO_ButtonMenu"));
    app->h().RunFrames(1);
    ASSERT_TRUE(a.side_menu().open());
    EXPECT_TRUE(a.GO_SubMenu->active_self());
    const pw::NodeRef* texts[] = {&a.Txt_Init, &a.Txt_Settings, &a.Txt_Tutorial, &a.Txt_MoreApps,
                                  &a.Txt_Exit};
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ((*texts[i])->GetComponent<pw::Text>()->text, c.captions[i]);
    }
    // The menu must be closed before the next round, because its button is tapped again there to
    // open it.
    app->h().PressBack();
    app->h().RunFrames(1);
    EXPECT_FALSE(a.side_menu().open());
    EXPECT_FALSE(a.GO_SubMenu->active_self());
    EXPECT_FALSE(a.GO_MenuPanel->active_self());
  }
}

TEST(ScreenControlsTest, MenuEntriesCloseTheMenuAndOpenTheShellsWindows) {
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  AvatarController& a = Avatar(*app);
  a.side_menu().Toggle();
  ASSERT_TRUE(app->Tap("GO_Interface/GO_SubMenu/Button_Settings"));
  app->h().RunFrames(20);
  EXPECT_FALSE(a.side_menu().open());
  EXPECT_TRUE(app->state().GetShowSettingPopup());
  EXPECT_TRUE(a.GO_WindowSetting->active_self());
  // The window is closed before the menu is used again, so that the next entry starts from the
  // bare screen.
  app->h().PressBack();
  app->h().RunFrames(40);
  EXPECT_FALSE(a.GO_WindowSetting->active_self());

  a.side_menu().Toggle();
  ASSERT_TRUE(app->Tap("GO_Interface/GO_SubMenu/Button_MoreApps"));
  app->h().RunFrames(20);
  EXPECT_TRUE(app->state().GetShowMoreAppsPopup());
  EXPECT_TRUE(a.GO_WindowMoreApps->active_self());
  app->h().PressBack();
  app->h().RunFrames(40);

  a.side_menu().Toggle();
  // Called directly instead of through a tap, so that SoundOf can catch the sound it makes.
  EXPECT_EQ(SoundOf(*app, [&] { a.side_menu().OpenTutorial(); }), Sound::kClick);
  EXPECT_FALSE(a.side_menu().open());
  EXPECT_FALSE(a.GO_SubMenu->active_self());
  EXPECT_TRUE(app->state().GetShowTutorialPopup());
  EXPECT_TRUE(a.GO_WindowTutorial->active_self());
}

TEST(ScreenControlsTest, DarkModeIsStoredAndKeptAcrossVisits) {
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  // Looks the controller up at each call. The screen is loaded a second time in this test, and a
  // reference kept from the first visit would belong to the old one.
  auto background = [&] { return Avatar(*app).Img_Background->GetComponent<pw::Image>()->color; };
  EXPECT_EQ(background(), AvatarController::kLightBackground);
  EXPECT_EQ(ImageSprite(Avatar(*app).GO_ButtonDarkMode.get()), "UI/189");
  Avatar(*app).OnClickDarkMode();
  EXPECT_EQ(background(), AvatarController::kDarkBackground);
  EXPECT_EQ(ImageSprite(Avatar(*app).GO_ButtonDarkMode.get()), "UI/190");
  EXPECT_TRUE(app->state().GetDarkMode());
  // The fallback is false, so true can only come from the stored preference.
  EXPECT_TRUE(app->shell->preferences().GetBool("DarkMode", false));

  // This calls the change of screen itself and not the button, so no question has to be answered.
  // Leaving through the exit button further down does need the warning accepted.
  Avatar(*app).GoScene();
  ASSERT_TRUE(app->RunUntilScreen("04.Scene"));
  EXPECT_EQ(app->state().GetLoadState(), 1);
  app->state().SetLoadState(2);
  ASSERT_TRUE(app->h().engine().screens().LoadNow("05.Avatar").ok());
  app->h().RunFrames(2);
  EXPECT_EQ(background(), AvatarController::kDarkBackground);
  EXPECT_EQ(ImageSprite(Avatar(*app).GO_ButtonDarkMode.get()), "UI/190");
  Avatar(*app).OnClickDarkMode();
  EXPECT_EQ(background(), AvatarController::kLightBackground);
  EXPECT_FALSE(app->state().GetDarkMode());

  Avatar(*app).OnClickExit();
  AcceptWarning(*app);
  ASSERT_TRUE(app->RunUntilScreen("02.Main"));
  EXPECT_EQ(app->state().GetLoadState(), 0);
}

TEST(ScreenControlsTest, ResetRestoresTheStartingAvatar) {
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  AvatarController& a = Avatar(*app);
  // Item 2 is picked in every category, so no starting item is left and the reset has to bring
  // each one back.
  for (int c = 0; c < kAvatarCategoryCount; ++c) Pick(*app, c, 2);
  // Turning the mirror on before the next pick gives the reset both the toggle and a mirrored item
  // to undo.
  a.OnClickMirror();
  Pick(*app, 5, 4);
  for (int c : {11, 14, 15, 16, 18, 19}) {
    a.OnClickCategory(c);
    a.OnClickLayer();
  }
  a.OnClickColor();
  for (int t = 0; t < 6; ++t) {
    a.OnClickColorTab(t);
    // The skin gets colour 5 and the other tabs -1, which takes the make-up off. The reset must
    // return all six to index 0 and show the mouth and cheek nodes again.
    a.OnClickColorItem(t == 0 ? 5 : -1);
  }
  // Leaves another tab open, so that the return to tab 0 is a visible change.
  a.OnClickCategory(17);

  a.side_menu().Toggle();
  // The button merely asks. The avatar is reset once AcceptWarning has answered the dialog, and
  // everything checked below depends on that.
  EXPECT_EQ(SoundOf(*app, [&] { a.OnClickInit(); }), Sound::kClick);
  AcceptWarning(*app);
  EXPECT_FALSE(a.side_menu().open());
  EXPECT_FALSE(a.bColorToggle);
  EXPECT_FALSE(a.GO_WindowColor->active_self());
  EXPECT_EQ(a.iColorTab, 0);
  for (int t = 0; t < 6; ++t) EXPECT_EQ(a.look().ColorIndex(t), 0);
  EXPECT_EQ(Tint(*app, "SR_SkinFace"), PaletteEntry(*app, 0, 0));
  EXPECT_TRUE(Shown(*app, "GO_MouthM")) << "make-up is back on";
  EXPECT_TRUE(Shown(*app, "GO_FaceM"));
  // The draw orders expected after a reset. The glasses are at 52 as on entering, but the necklace
  // is at 19 here, while the entry test finds it at 43, so the two sets of numbers cannot be
  // shared.
  EXPECT_EQ(Order(*app, "GO_Wing"), 12);
  EXPECT_EQ(Order(*app, "GO_Glass"), 52);
  EXPECT_EQ(Order(*app, "GO_Necklace"), 19);
  EXPECT_EQ(Order(*app, "GO_Pants"), 18);
  EXPECT_FALSE(a.look().bMirrorToggle);
  EXPECT_EQ(ImageSprite(a.GO_ButtonMirror.get()), "058");
  EXPECT_EQ(a.iCurrentCategory, 0);
  for (int c = 0; c < kAvatarCategoryCount; ++c) {
    const bool start = std::find(std::begin(kStartCategories), std::end(kStartCategories), c) !=
                       std::end(kStartCategories);
    if (start) {
      EXPECT_EQ(a.ItemCode(c), a.catalogues().avatar[c].Llist[0].sCode) << c;
      // A scale of 100 is the unmirrored state.
      EXPECT_EQ(a.CategoryNode(c)->scale().x, 100) << c;
    }
    // Shirts and pants are left out because their kinds share a node: category 9 counts as worn
    // through the starting shirt of 8. The remaining categories without a starting item must be
    // empty.
    if (!start && !IsShirt(c) && !IsPants(c)) {
      EXPECT_FALSE(a.Worn(c)) << c;
    }
    EXPECT_EQ(a.GO_Category[c]->active_self(), c == 0);
    EXPECT_EQ(ImageSprite(a.Img_Category[c].get()), TabSprite(c, c == 0));
  }
  EXPECT_EQ(SpriteName(*app, "SR_SkinBodyL"), "BodyL");
}

// A dialog that writes down what it is asked and never answers, so any change seen while it is in
// place was made without consent.
class RecordingDialog : public pw::Trackable, public AvatarDialog {
 public:
  std::vector<std::string> asked;
  void Warning(int iParam) override { asked.push_back("warning " + std::to_string(iParam)); }
  void GoScene() override { asked.push_back("save?"); }
};

TEST(ScreenControlsTest, WithADialogTheIrreversibleStepsAreOnlyAsked) {
  auto app = StartAvatarScreen();
  ASSERT_TRUE(app);
  AvatarController& a = Avatar(*app);
  RecordingDialog dialog;
  a.SetDialog(&dialog, dialog);
  Pick(*app, 5, 7);
  a.OnClickInit();
  a.OnClickExit();
  a.OnClickScene();
  // The extra frames give a reset or a change of screen that was wrongly started time to show
  // itself.
  app->h().RunFrames(30);
  // The order follows the three calls: reset asks warning 0, leaving asks warning 1, and the way
  // to the scene asks the save question.
  EXPECT_EQ(dialog.asked, (std::vector<std::string>{"warning 0", "warning 1", "save?"}));
  EXPECT_EQ(a.ItemCode(5), "F007") << "nothing is reset before the answer";
  EXPECT_EQ(app->screen(), "05.Avatar");
  // Init itself does not ask: called directly it resets at once, and the face goes from F007 back
  // to F000.
  a.Init();
  EXPECT_EQ(a.ItemCode(5), "F000");
}

}  // namespace
}  // namespace pennywhim::testing
