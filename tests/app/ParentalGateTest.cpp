// The grown-up check in front of every address that leaves the app, on the real screens: nothing
// opens unless the check is solved, a solved check opens exactly what it guarded, and every
// opening asks anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/Localization.h"
#include "app/MenuController.h"
#include "app/MoreAppsController.h"
#include "app/ParentalGateController.h"
#include "app/ProductConfig.h"
#include "platform/core/Node.h"
#include "platform/core/Text.h"
#include "platform/core/TextRasterizer.h"
#include "platform/engine/Engine.h"
#include "tests/app/AppFixture.h"

namespace pennywhim::testing {
namespace {

// The check's own tests; an edition built without it runs only the last one.
class ParentalGateTest : public ::testing::Test {
 protected:
  // A skip in SetUp also keeps the test body from running, so tests on this fixture need no check
  // of kEnabled themselves.
  void SetUp() override {
    if (!ParentalGateController::kEnabled) GTEST_SKIP() << "built without the grown-up check";
  }
};

// Restores the system-seeded questions whatever a test installed.
struct RandomSourceGuard {
  // The destructor also runs when an ASSERT leaves the test early, so a source that captures a
  // test's local variables is not left installed for the next test.
  ~RandomSourceGuard() { ParentalGateController::SetRandomSource({}); }
};

// Looked up anew on each call, because the gate is built on demand and goes away with its screen.
// It can be null.
ParentalGateController* Gate() { return ParentalGateController::Current(); }
// A gate that is still on screen but already closing counts as shut, so the closing motion is not
// taken for an open question.
bool GateOpen() { return Gate() && Gate()->shown() && !Gate()->closing(); }

// The controller is looked for on the root node of the current screen. The result is null when
// there is no screen or its root has no such component, so callers start on 02.Main.
MenuController* Menu(AppRun& app) {
  pw::Node* root = app.h().engine().screens().current_root();
  return root ? root->GetComponent<MenuController>() : nullptr;
}

// The address is a function and not a string, because the product data it reads exists only once
// the app has started.
struct LeavingAction {
  const char* name;
  const char* screen;
  std::function<void(AppRun&)> ask;  // does what the user does to leave
  std::function<std::string(const ProductConfig&)> address;
};

// Nine ways out: four from the menu and one for each of the five rows in the more-apps window. The
// expected addresses are those of market 0.
std::vector<LeavingAction> LeavingActions() {
  std::vector<LeavingAction> actions = {
      {"review", "02.Main",
       [](AppRun& app) {
         EXPECT_TRUE(app.Tap("GO_ButtonReview"));
         app.h().RunFrames(20);
         EXPECT_TRUE(app.Tap("Review/GO_Window/Button_Review"));
         app.h().RunFrames(30);  // the review window shrinks away first
       },
       [](const ProductConfig& p) { return p.ReviewUrl(0); }},
      {"privacy", "02.Main", [](AppRun& app) { EXPECT_TRUE(app.Tap("Button_Privacy")); },
       [](const ProductConfig& p) { return p.PrivacyUrl(); }},
      // This store's menu hides the two buttons; the controls still go through the check.
      {"other games", "02.Main", [](AppRun& app) { Menu(app)->OnClickOtherGames(); },
       [](const ProductConfig& p) { return p.OtherGamesUrl(0); }},
      {"menu promoted app", "02.Main", [](AppRun& app) { Menu(app)->OnClickAd(2); },
       [](const ProductConfig& p) { return p.PromotedAppUrl(0, 2); }},
  };
  // Row i is tried on screens[i - 1], so rows 1 and 4 run on 04.Scene, row 2 on 05.Avatar, and
  // rows 3 and 5 on 06.Studio.
  const char* screens[] = {"04.Scene", "05.Avatar", "06.Studio", "04.Scene", "06.Studio"};
  for (int i = 1; i <= 5; ++i) {
    actions.push_back({"more apps", screens[i - 1],
                       [i](AppRun& app) {
                         // These steps run several times in one app, so they have to work from
                         // whatever state the last round left. The tutorial is closed only if it
                         // is showing.
                         if (app.state().GetShowTutorialPopup()) {  // the first visit's tutorial
                           app.h().PressBack();
                           app.h().RunFrames(30);
                         }
                         // A closed check leaves the more-apps window standing, so from the second
                         // round on it may already be open. It is opened only when it is missing
                         // or inactive.
                         auto* gate_host = app.Node("MoreApps/GO_Window");
                         if (!gate_host || !gate_host->active_self()) {
                           // The window is opened through its controller and not through a button,
                           // so the same steps serve all three screens.
                           pw::Node* root = app.h().engine().screens().current_root();
                           auto* more = root->FindChild<MoreAppsController>("GO_Window");
                           // This ASSERT leaves only the lambda. The test itself goes on and fails
                           // at its own check that the gate is open.
                           ASSERT_TRUE(more);
                           more->Open();
                           app.h().RunFrames(20);
                         }
                         EXPECT_TRUE(app.Tap("MoreApps/GO_Window/Row" + std::to_string(i) +
                                             "/Button_Play" + std::to_string(i)));
                       },
                       [i](const ProductConfig& p) { return p.PromotedAppUrl(0, i); }});
  }
  return actions;
}

TEST_F(ParentalGateTest, EveryLeavingActionWaitsForASolvedCheck) {
  // Each action gets an app of its own, so the list of opened addresses starts empty every time.
  for (const LeavingAction& action : LeavingActions()) {
    SCOPED_TRACE(std::string(action.name) + " on " + action.screen);
    auto app = StartApp(action.screen);
    ASSERT_TRUE(app);
    app->state().SetSTutorial(false);  // the tutorial was seen before
    app->h().RunFrames(3);
    // The expected address comes from the data the app has loaded, so the test follows that data.
    // An empty one would leave nothing to compare at the end.
    const std::string address = action.address(*app->shell->services().product);
    ASSERT_FALSE(address.empty());

    // Closed by its button.
    action.ask(*app);
    ASSERT_TRUE(GateOpen()) << "the check comes first";
    EXPECT_TRUE(app->opened.empty());
    app->h().RunFrames(20);
    ASSERT_TRUE(
        app->Tap(std::string(ParentalGateController::kRootName) + "/GO_Window/Button_Close"));
    app->h().RunFrames(30);
    EXPECT_FALSE(GateOpen());
    EXPECT_TRUE(app->opened.empty());

    // Three wrong answers.
    action.ask(*app);
    ASSERT_TRUE(GateOpen());
    ASSERT_TRUE(app->AnswerGateWrong(ParentalGateController::kMaxWrong));
    EXPECT_FALSE(GateOpen()) << "three wrong answers close it";
    EXPECT_TRUE(app->opened.empty());

    // Solved: exactly the guarded address, once.
    action.ask(*app);
    ASSERT_TRUE(app->SolveGate(ParentalGateController::kMaxWrong - 1));
    // Exactly one entry also proves that the two refused rounds dropped their action: had either
    // been kept for later, it would show up here as well.
    ASSERT_EQ(app->opened.size(), 1u);
    EXPECT_EQ(app->opened[0], address);

    // Solved once is not solved for good.
    action.ask(*app);
    EXPECT_TRUE(GateOpen()) << "the next leave asks again";
    // The count is still one, so the earlier answer does not let the second request through.
    EXPECT_EQ(app->opened.size(), 1u);
    EXPECT_EQ(app->quits, 0);
  }
}

TEST_F(ParentalGateTest, TheQuestionComesFromTheRandomSourceInWords) {
  RandomSourceGuard restore;
  // Each draw picks among the digits not yet taken, in ascending order.
  std::vector<int> draws = {7, 1, 7};
  // The counter wraps round the three draws, so the second question is drawn with 7, 1, 7 again.
  // That forces the repeat examined further down.
  std::size_t next = 0;
  ParentalGateController::SetRandomSource([&](int) { return draws[next++ % draws.size()]; });
  auto app = StartApp("02.Main");
  ASSERT_TRUE(app);
  app->h().RunFrames(3);
  ASSERT_TRUE(app->Tap("Button_Privacy"));
  ASSERT_TRUE(GateOpen());
  // The first draw takes index 7 of 0 to 9, which is 7. Index 1 of the remaining 0 to 6, 8, 9 is
  // 1. Index 7 of the remaining 0, 2, 3, 4, 5, 6, 8, 9 is 9.
  EXPECT_EQ(Gate()->task(), (ParentalGateController::Task{7, 1, 9}));
  pw::Node* task =
      app->Node(std::string(ParentalGateController::kRootName) + "/GO_Window/Txt_Task");
  ASSERT_TRUE(task);
  EXPECT_EQ(task->GetComponent<pw::Text>()->text, "seven, one, nine");

  // A wrong digit spends the question; the same draws would repeat it, so it turns.
  ASSERT_TRUE(
      app->Tap(std::string(ParentalGateController::kRootName) + "/GO_Window/Button_Digit7"));
  ASSERT_TRUE(
      app->Tap(std::string(ParentalGateController::kRootName) + "/GO_Window/Button_Digit3"));
  // The 7 was right and the 3 stood where 1 was due. That counts as one wrong answer, and the
  // correct first digit is thrown away too, so entry starts from nothing.
  EXPECT_EQ(Gate()->wrong(), 1);
  EXPECT_EQ(Gate()->entered(), 0);
  // The repeated draws would give 7, 1, 9 again, so the digits move one place to the left. The
  // three digits stay different and the question still changes.
  EXPECT_EQ(Gate()->task(), (ParentalGateController::Task{1, 9, 7}));
  EXPECT_EQ(task->GetComponent<pw::Text>()->text, "one, nine, seven");
  EXPECT_TRUE(app->Node(std::string(ParentalGateController::kRootName) + "/GO_Window/Txt_Wrong")
                  ->active_self());
}

TEST_F(ParentalGateTest, EveryOpeningAsksANewQuestion) {
  auto app = StartApp("02.Main");
  ASSERT_TRUE(app);
  app->h().RunFrames(3);
  std::set<ParentalGateController::Task> seen;
  // No digit is -1, so the first comparison cannot fail by chance.
  ParentalGateController::Task previous{-1, -1, -1};
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(app->Tap("Button_Privacy"));
    ASSERT_TRUE(GateOpen());
    const ParentalGateController::Task task = Gate()->task();
    // Only neighbouring questions must differ; an older one may come back. The three checks below
    // cover every pair, since two unequal pairs say nothing about the third.
    EXPECT_NE(task, previous) << "opening " << i;
    EXPECT_NE(task[0], task[1]);
    EXPECT_NE(task[1], task[2]);
    EXPECT_NE(task[0], task[2]);
    seen.insert(task);
    previous = task;
    Gate()->OnClickClose();
    // The gate needs these frames to finish closing, so that the next tap reaches the menu button
    // under it.
    app->h().RunFrames(30);
  }
  // Three different digits in order give 10 * 9 * 8 = 720 questions. Twelve openings should
  // therefore seldom repeat, and asking for at least seven different ones leaves ample room for
  // chance.
  EXPECT_GT(seen.size(), 6u) << "questions drawn at random, not from a short list";
  EXPECT_TRUE(app->opened.empty());
}

TEST_F(ParentalGateTest, TheBackKeyClosesTheCheckBeforeTheWindowUnderIt) {
  auto app = StartApp("04.Scene");
  if (app) app->state().SetSTutorial(false);  // the tutorial was seen before
  ASSERT_TRUE(app);
  app->h().RunFrames(3);
  ASSERT_TRUE(app->TapSceneMenu("Button_MoreApps2"));
  app->h().RunFrames(20);
  ASSERT_TRUE(app->Tap("MoreApps/GO_Window/Row1/Button_Play1"));
  ASSERT_TRUE(GateOpen());
  // Tap reports false when something covers the button, so the window under the check cannot be
  // used to ask for a second address.
  EXPECT_FALSE(app->Tap("MoreApps/GO_Window/Row2/Button_Play2")) << "the check is on top";
  app->h().RunFrames(20);
  app->h().PressBack();
  app->h().RunFrames(30);
  EXPECT_FALSE(GateOpen());
  // Each press of the back key takes away one layer: the first closes the check and the second
  // closes the more-apps window.
  EXPECT_TRUE(app->state().GetShowMoreAppsPopup()) << "the window under it stays";
  EXPECT_EQ(app->screen(), "04.Scene");
  app->h().PressBack();
  app->h().RunFrames(30);
  EXPECT_FALSE(app->state().GetShowMoreAppsPopup());
  EXPECT_TRUE(app->opened.empty());

  // On the menu the back key would quit; with the check open it only closes the check.
  app.reset();
  // The first app is ended before this one starts, because Gate() looks in one place for the whole
  // process and must find only this app's check.
  auto menu = StartApp("02.Main");
  ASSERT_TRUE(menu);
  menu->h().RunFrames(3);
  ASSERT_TRUE(menu->Tap("Button_Privacy"));
  menu->h().RunFrames(20);
  menu->h().PressBack();
  menu->h().RunFrames(30);
  EXPECT_FALSE(GateOpen());
  EXPECT_EQ(menu->quits, 0);
  EXPECT_TRUE(menu->opened.empty());
}

TEST_F(ParentalGateTest, TheCheckGoesWithItsScreenAndDropsItsAction) {
  auto app = StartApp("04.Scene");
  if (app) app->state().SetSTutorial(false);  // the tutorial was seen before
  ASSERT_TRUE(app);
  app->h().RunFrames(3);
  // The guarded actions write to the same list as real openings, so an action run by mistake would
  // be caught by the last check of this test.
  ASSERT_TRUE(ParentalGateController::Guard([&] { app->opened.push_back("ran"); }));
  // While a question is pending a second action is turned away, neither queued nor put in place of
  // the first. Guard tells the caller so by returning false.
  EXPECT_FALSE(ParentalGateController::Guard([&] { app->opened.push_back("second"); }))
      << "one question at a time";
  ASSERT_TRUE(app->state().GetShowParentalGate());
  app->h().engine().screens().Load("06.Studio");
  ASSERT_TRUE(app->RunUntilScreen("06.Studio"));
  app->h().RunFrames(3);
  // The flag is kept in the app's state, which outlives the screen. Left set, it would claim an
  // open check on a screen that has none.
  EXPECT_FALSE(app->state().GetShowParentalGate()) << "the next screen does not inherit it";
  EXPECT_EQ(Gate(), nullptr) << "built again only when this screen needs it";
  EXPECT_TRUE(app->opened.empty());
}

// Every language names every digit in words of its own, and the longest question fits its label.
TEST_F(ParentalGateTest, TheQuestionIsWordsThatFitInEveryLanguage) {
  auto app = StartApp("02.Main");
  ASSERT_TRUE(app);
  app->h().RunFrames(3);
  ASSERT_TRUE(app->Tap("Button_Privacy"));
  app->h().RunFrames(20);
  pw::Node* node =
      app->Node(std::string(ParentalGateController::kRootName) + "/GO_Window/Txt_Task");
  ASSERT_TRUE(node);
  const pw::Text& label = *node->GetComponent<pw::Text>();
  const Localization& texts = *app->shell->services().texts;
  pw::TextRasterizer& raster = app->h().engine().text_rasterizer();
  for (int language = 0; language < Localization::kLanguageCount; ++language) {
    SCOPED_TRACE(texts.Code(language));
    // Pairs of length and digit, in that order, so that sorting goes by length. The length is in
    // UTF-8 bytes, not in letters or drawn width.
    std::vector<std::pair<std::size_t, int>> lengths;
    std::set<std::string> words;
    for (int digit = 0; digit < 10; ++digit) {
      const std::string key = "gate_digit_" + std::to_string(digit);
      ASSERT_TRUE(texts.Has(language, key)) << key;
      const std::string word = texts.Get(language, key);
      // A numeral inside the word would give the answer away without any reading.
      EXPECT_EQ(word.find_first_of("0123456789"), std::string::npos) << word;
      words.insert(word);
      lengths.push_back({word.size(), digit});
    }
    EXPECT_EQ(words.size(), 10u) << "ten different words";
    // Reverse iterators sort from longest to shortest, and among equal lengths the larger digit
    // comes first. If eight, seven and three are the longest at five bytes each, the task becomes
    // 8, 7, 3.
    std::sort(lengths.rbegin(), lengths.rend());
    const ParentalGateController::Task longest{lengths[0].second, lengths[1].second,
                                               lengths[2].second};
    // The request copies the label's own settings and the size of its box, so the text is measured
    // under the label's rules. Only the words and the language change from round to round.
    pw::TextRequest request;
    request.utf8 = ParentalGateController::TaskText(longest, language);
    request.font_size = label.font_size;
    request.h_align = label.h_align;
    request.v_align = label.v_align;
    request.wrap = label.wrap;
    request.language = language;
    request.best_fit = label.best_fit;
    request.min_font_size = label.FloorSize();
    request.box_width = static_cast<int>(node->RectSize().x);
    request.box_height = static_cast<int>(node->RectSize().y);
    auto fit = raster.Fit(request);
    ASSERT_TRUE(fit);
    EXPECT_TRUE(fit->fits) << request.utf8;
    // Best fit could make the words fit by shrinking them, so the size it settles on is checked as
    // well.
    EXPECT_GE(fit->font_size, 40) << "read from arm's length: " << request.utf8;
  }
}

TEST(ParentalGateOffTest, AGrownUpEditionOpensAtOnce) {
  // The reverse of the fixture's skip. This is a plain TEST because the fixture would skip it in
  // exactly the edition it is meant for.
  if (ParentalGateController::kEnabled) GTEST_SKIP() << "this edition asks a grown-up";
  auto app = StartApp("02.Main");
  ASSERT_TRUE(app);
  app->h().RunFrames(3);
  ASSERT_TRUE(app->Tap("Button_Privacy"));
  EXPECT_EQ(ParentalGateController::Current(), nullptr);
  // The address is there without a question being answered, and no gate was even built.
  ASSERT_EQ(app->opened.size(), 1u);
  EXPECT_EQ(app->opened[0], app->shell->services().product->PrivacyUrl());
}

}  // namespace
}  // namespace pennywhim::testing
