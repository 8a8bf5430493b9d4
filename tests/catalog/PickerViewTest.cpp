// The picker grid on the engine's list view, on a screen built from a template with the cooked
// row templates, counts of the test's own and the cooked button images.

#include <gtest/gtest.h>

#include "catalog/ButtonView.h"
#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/widgets/ScrollView.h"
#include "tests/catalog/PickerScreen.h"

namespace pennywhim::testing {
namespace {

using Pick = RecordingHost::Pick;

std::vector<int> Counts(int size, int value) { return std::vector<int>(size, value); }

std::unique_ptr<PickerScreen> StartOrFail(const RootOptions& options) {
  auto screen = PickerScreen::Start(options);
  EXPECT_TRUE(screen.ok()) << screen.error().message;
  if (!screen) return nullptr;
  (*screen)->harness().RunFrames(2);
  return std::move(screen).value();
}

std::vector<int> MarkedPositions(const ScrollerController& list) {
  std::vector<int> marked;
  const auto& data = list.list().data();
  for (std::size_t i = 0; i < data.size(); ++i)
    if (data[i].Selected()) marked.push_back(static_cast<int>(i));
  return marked;
}

TEST(PickerView, SevenItemsMakeFourRowsWithAnEmptyLastCell) {
  auto avatar = Counts(21, 10);
  avatar[17] = 7;  // hats
  auto screen =
      StartOrFail({.avatarCounts = avatar, .pickers = {{"List_Hats", 1, 'R', 0, 0, 240, 600}}});
  ASSERT_TRUE(screen);
  ScrollerController& list = screen->list("List_Hats");
  ASSERT_TRUE(list.GetInit()) << list.build_error();
  EXPECT_EQ(list.list_view()->live_row_count(), 4);
  EXPECT_EQ(screen->RowView("List_Hats", 4), nullptr);

  ButtonItem* last = screen->Cell("List_Hats", 3, 0);
  ButtonItem* empty = screen->Cell("List_Hats", 3, 1);
  ASSERT_TRUE(last && empty);
  EXPECT_EQ(last->DataIndex(), 6);
  EXPECT_EQ(last->BID_data()->sButtonImage, "ClothesButtons/Avatar/R/006");
  EXPECT_TRUE(last->GO_Container->active_self());
  // The button image is loaded as the cell is filled.
  auto* image = last->Img_ButtonSprite->GetComponent<pw::Image>();
  EXPECT_TRUE(image->sprite && last->Img_ButtonSprite->active_self());
  EXPECT_EQ(empty->DataIndex(), -1);
  EXPECT_EQ(empty->BID_data(), nullptr);
  EXPECT_FALSE(empty->GO_Container->active_self());

  // Nothing answers a tap on the empty cell; the filled one reports its item.
  ASSERT_TRUE(screen->TapCell("List_Hats", 3, 1).ok());
  EXPECT_TRUE(screen->host().picks.empty());
  ASSERT_TRUE(screen->TapCell("List_Hats", 3, 0).ok());
  EXPECT_EQ(screen->host().picks, (std::vector<Pick>{{"OnClickItem", 6}}));
}

TEST(PickerView, PressesReportByKindAndLetterAndMarkWhereTheListKeepsOne) {
  struct Case {
    PickerSpec picker;
    int row, column;
    Pick pick;
    std::vector<int> marked;
  };
  const Case cases[] = {
      {{"List_Avatar", 1, 'F', -400, 0, 240, 500}, 1, 1, {"OnClickItem", 3}, {3}},
      // The none button comes first in a make-up palette.
      {{"List_Makeup", 2, 'E', -150, 0, 160, 500}, 0, 0, {"OnClickColorItem", -1}, {0}},
      {{"List_Stickers", 0, 'B', 50, 0, 240, 500}, 0, 1, {"OnClickItem", 1}, {}},
      {{"List_Backgrounds", 0, 'G', 300, 0, 240, 500}, 1, 0, {"OnClickBackground", 2}, {2}},
      {{"List_Presets", 0, 'H', 300, -700, 240, 500}, 1, 0, {"OnClickPreset", 1}, {1}},
  };
  RootOptions options{
      .avatarCounts = Counts(21, 8), .colorCounts = Counts(6, 6), .sceneCounts = Counts(6, 12)};
  for (const auto& c : cases) options.pickers.push_back(c.picker);
  auto screen = StartOrFail(options);
  ASSERT_TRUE(screen);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picker.name);
    screen->host().picks.clear();
    ASSERT_TRUE(screen->TapCell(c.picker.name, c.row, c.column).ok());
    EXPECT_EQ(screen->host().picks, (std::vector<Pick>{c.pick}));
    EXPECT_EQ(MarkedPositions(screen->list(c.picker.name)), c.marked);
    std::map<int, bool> shown = screen->VisibleMarks(c.picker.name);
    for (const auto& [position, mark] : shown) {
      const bool expected = std::find(c.marked.begin(), c.marked.end(), position) != c.marked.end();
      EXPECT_EQ(mark, expected) << "cell of position " << position;
    }
  }
  // A second press on a background moves its mark.
  ASSERT_TRUE(screen->TapCell("List_Backgrounds", 0, 1).ok());
  EXPECT_EQ(MarkedPositions(screen->list("List_Backgrounds")), (std::vector<int>{1}));
  EXPECT_EQ(screen->VisibleMarks("List_Backgrounds")[2], false);
}

TEST(PickerView, MarksFollowTheDataThroughRecyclingWhileScrolling) {
  auto screen = StartOrFail(
      {.avatarCounts = Counts(21, 80), .pickers = {{"List_Long", 1, 'A', 0, 0, 240, 432}}});
  ASSERT_TRUE(screen);
  ScrollerController& list = screen->list("List_Long");
  pw::ListView& view = *list.list_view();
  ASSERT_TRUE(screen->TapCell("List_Long", 1, 1).ok());  // position 3
  ASSERT_EQ(MarkedPositions(list), (std::vector<int>{3}));
  EXPECT_EQ(screen->VisibleMarks("List_Long")[3], true);
  const int rows_made = view.made_row_count();

  // Down to the end: the row that showed position 3 now shows other data, unmarked.
  view.scroll_view()->SetVerticalNormalizedPosition(0);
  screen->harness().RunFrames(2);
  ASSERT_GT(view.first_visible(), 10);
  for (const auto& [position, mark] : screen->VisibleMarks("List_Long")) {
    EXPECT_FALSE(mark) << "cell of position " << position;
  }
  // Moving the mark while its old cell shows other data must not reach that cell.
  list.OnCheckSelected(76);
  list.OnCheckSelected(5);
  auto at_end = screen->VisibleMarks("List_Long");
  EXPECT_EQ(at_end[76], false);
  for (const auto& [position, mark] : at_end) EXPECT_FALSE(mark) << position;

  // Back to the start, through every row on the way.
  for (float y = 0; y <= 1.0f; y += 0.05f) {
    view.scroll_view()->SetVerticalNormalizedPosition(y);
    screen->harness().RunFrames(1);
  }
  view.scroll_view()->SetVerticalNormalizedPosition(1);
  screen->harness().RunFrames(2);
  ASSERT_EQ(view.first_visible(), 0);
  auto at_start = screen->VisibleMarks("List_Long");
  for (const auto& [position, mark] : at_start) EXPECT_EQ(mark, position == 5) << position;
  EXPECT_EQ(at_start.count(5), 1u);
  // Recycled, not made anew: a handful of rows serve the whole list.
  EXPECT_LE(view.made_row_count(), rows_made + 2);
}

TEST(PickerView, SelectionRequestsBeforeTheBuildTakeEffectOnceBuiltInOrder) {
  struct Case {
    const char* name;
    std::function<void(ScrollerController&)> requests;
    std::vector<int> marked;
  };
  const Case cases[] = {
      {"mark", [](ScrollerController& l) { l.OnCheckSelected(4); }, {4}},
      {"unknown index marks the first", [](ScrollerController& l) { l.OnCheckSelected(99); }, {0}},
      {"mark then clear",
       [](ScrollerController& l) {
         l.OnCheckSelected(4);
         l.OnClearSelected();
       },
       {}},
      {"clear then mark",
       [](ScrollerController& l) {
         l.OnClearSelected();
         l.OnCheckSelected(2);
       },
       {2}},
  };
  // Asked while the list is still hidden, or right as the screen shows it (before its first
  // frame, so before its build).
  for (bool while_hidden : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (while_hidden ? ", while hidden" : ", as shown"));
      auto screen = StartOrFail({.avatarCounts = Counts(21, 9),
                                 .pickers = {{"List_Hidden", 1, 'C', 0, 0, 240, 600, false}}});
      ASSERT_TRUE(screen);
      ScrollerController& list = screen->list("List_Hidden");
      if (while_hidden) {
        c.requests(list);
        screen->harness().RunFrames(3);
        EXPECT_FALSE(list.GetInit());  // hidden lists are not built
      }
      list.node()->SetActive(true);
      if (!while_hidden) c.requests(list);
      screen->harness().RunFrames(2);
      ASSERT_TRUE(list.GetInit());
      EXPECT_EQ(MarkedPositions(list), c.marked);
      for (const auto& [position, mark] : screen->VisibleMarks("List_Hidden")) {
        const bool expected =
            std::find(c.marked.begin(), c.marked.end(), position) != c.marked.end();
        EXPECT_EQ(mark, expected) << position;
      }
    }
  }
}

// Runs a function in its first update after it is set; sits after the lists, so it runs after
// their build in the same frame.
class RunOnce : public pw::Behaviour {
 public:
  std::function<void()> run;

 protected:
  void Update() override {
    if (auto fn = std::move(run)) fn();
    run = nullptr;
  }
};

TEST(PickerView, ARequestMadeAfterTheBuildIsNotOvertakenByAnOlderWaitingOne) {
  auto screen = StartOrFail(
      {.avatarCounts = Counts(21, 9), .pickers = {{"List_Hidden", 1, 'C', 0, 0, 240, 600, false}}});
  ASSERT_TRUE(screen);
  ScrollerController& list = screen->list("List_Hidden");
  list.OnCheckSelected(4);  // waits for the build
  pw::Node* late = screen->harness().Find("Canvas")->CreateChild("Late");
  auto& runner = late->AddComponent<RunOnce>();
  screen->harness().RunFrames(1);
  // In one frame: the list builds, then the screen asks for 2, then the waiting request wakes.
  list.node()->SetActive(true);
  runner.run = [&list] { list.OnCheckSelected(2); };
  screen->harness().RunFrames(2);
  EXPECT_EQ(MarkedPositions(list), (std::vector<int>{2}));
}

TEST(PickerView, ABadListFieldFailsTheScreenNamingTheField) {
  struct Case {
    PickerSpec picker;
    const char* field;
  };
  const Case cases[] = {
      {{"List", 3, 'A', 0, 0, 200, 200}, "iFlag"},
      {{"List", 1, 'Z', 0, 0, 200, 200}, "sCategory"},
      {{"List", 2, 'G', 0, 0, 200, 200}, "sCategory"},  // palettes end at F
      {{"List", 0, 'A', 0, 0, 200, 200}, "sCategory"},  // scene lists begin at B
  };
  for (const auto& c : cases) {
    auto screen = PickerScreen::Start({.pickers = {c.picker}});
    ASSERT_FALSE(screen.ok()) << c.field;
    EXPECT_NE(screen.error().message.find(c.field), std::string::npos) << screen.error().message;
  }
}

TEST(PickerView, AMissingCountEntryLeavesAnEmptyBuiltList) {
  // A count table shorter than the categories: the category past its end has no buttons.
  auto screen = StartOrFail(
      {.sceneCounts = std::vector<int>{5}, .pickers = {{"List_Letters", 0, 'F', 0, 0, 240, 400}}});
  ASSERT_TRUE(screen);
  ScrollerController& list = screen->list("List_Letters");
  EXPECT_TRUE(list.GetInit());
  EXPECT_EQ(list.GetNumberOfCells(), 0);
  EXPECT_EQ(list.list_view()->live_row_count(), 0);
  list.OnCheckSelected(0);  // nothing to mark, nothing breaks
}

}  // namespace
}  // namespace pennywhim::testing
