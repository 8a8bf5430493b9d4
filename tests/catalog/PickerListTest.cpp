#include "catalog/PickerList.h"

#include <gtest/gtest.h>

namespace pennywhim {
namespace {

std::vector<bool> Marks(const PickerList& list) {
  std::vector<bool> marks;
  for (const auto& data : list.data()) marks.push_back(data.Selected());
  return marks;
}

TEST(PickerList, SevenItemsMakeFourRowsWithAnEmptyLastCell) {
  PickerList list;
  list.Build(PickerKind::kAvatar, 'R', 7);
  EXPECT_EQ(list.RowCount(), 4);
  EXPECT_EQ(list.FirstPositionOfRow(3), 6);
  EXPECT_EQ(list.data().size(), 7u);  // the row's second cell, position 7, has no data
  EXPECT_EQ(list.data()[6].sButtonImage, "ClothesButtons/Avatar/R/006");
  EXPECT_EQ(list.RowSize(), 108.f);
}

TEST(PickerList, KindsChooseImagesRowsAndSizes) {
  PickerList makeup;
  makeup.Build(PickerKind::kColor, 'E', 10);
  ASSERT_EQ(makeup.data().size(), 11u);
  EXPECT_EQ(makeup.data()[0].iIndex, -1);
  EXPECT_EQ(makeup.data()[0].sButtonImage, "ClothesButtons/Color/E/-001");
  EXPECT_EQ(makeup.data()[10].iIndex, 9);
  EXPECT_EQ(makeup.RowSize(), 68.f);

  PickerList skin;
  skin.Build(PickerKind::kColor, 'A', 12);
  EXPECT_EQ(skin.data().size(), 12u);
  EXPECT_EQ(skin.data()[0].iIndex, 0);

  PickerList presets;
  presets.Build(PickerKind::kScene, 'H', 16);
  EXPECT_EQ(presets.iRowNumber(), 1);
  EXPECT_EQ(presets.RowCount(), 16);
  EXPECT_EQ(presets.RowSize(), 220.f);
  EXPECT_EQ(presets.data()[12].sButtonImage, "ClothesButtons/Scene/H/012");

  PickerList empty;
  empty.Build(PickerKind::kScene, 'C', 0);
  EXPECT_EQ(empty.RowCount(), 0);
  empty.MarkIndex(3);  // nothing to mark, nothing breaks
}

TEST(PickerList, StickersPlaceWithoutAMarkWhileBackgroundsKeepOne) {
  PickerList stickers;
  stickers.Build(PickerKind::kScene, 'B', 4);
  EXPECT_EQ(stickers.Press(2), 2);
  EXPECT_EQ(Marks(stickers), (std::vector<bool>{false, false, false, false}));

  PickerList backgrounds;
  backgrounds.Build(PickerKind::kScene, 'G', 4);
  EXPECT_EQ(backgrounds.Press(2), 2);
  EXPECT_EQ(backgrounds.Press(1), 1);
  EXPECT_EQ(Marks(backgrounds), (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(backgrounds.Press(9), -2);
  EXPECT_EQ(Marks(backgrounds), (std::vector<bool>{false, true, false, false}));

  PickerList makeup;
  makeup.Build(PickerKind::kColor, 'D', 3);
  EXPECT_EQ(makeup.Press(0), -1);  // the none button reports index -1
}

TEST(PickerList, MarkingAnUnknownIndexMarksTheFirstButton) {
  PickerList list;
  list.Build(PickerKind::kAvatar, 'F', 5);
  list.MarkIndex(3);
  EXPECT_EQ(Marks(list), (std::vector<bool>{false, false, false, true, false}));
  list.MarkIndex(42);
  EXPECT_EQ(Marks(list), (std::vector<bool>{true, false, false, false, false}));
  list.ClearSelected();
  EXPECT_EQ(Marks(list), (std::vector<bool>(5, false)));
}

TEST(ButtonItemData, NotifiesOnlyTheCurrentCellAndOnlyOnChange) {
  ButtonItemData data(4, "ClothesButtons/Avatar/A/004");
  int cellA = 0, cellB = 0;
  std::vector<bool> seenA, seenB;
  data.Listen(&cellA, [&](bool s) { seenA.push_back(s); });
  data.SetSelected(true);
  data.SetSelected(true);  // unchanged: no notice
  // The list view recycles the row: cell B now shows this data and cell A lets go.
  data.StopListening(&cellA);
  data.Listen(&cellB, [&](bool s) { seenB.push_back(s); });
  data.StopListening(&cellA);  // a stale cell cannot unhook the current one
  data.SetSelected(false);
  EXPECT_EQ(seenA, (std::vector<bool>{true}));
  EXPECT_EQ(seenB, (std::vector<bool>{false}));
  EXPECT_TRUE(data.HasListener());
}

TEST(ButtonItemData, DataThatMovesOrDiesLetsItsCellGo) {
  // A cell keeps the data's address; data that moves (a list rebuilt) or dies (the list's owner
  // destroyed before its rows) must tell it, or the cell would later touch freed memory.
  int gone = 0;
  std::vector<ButtonItemData> list;
  list.emplace_back(0, "a");
  list.front().Listen(
      &gone, [](bool) {}, [&] { ++gone; });
  ButtonItemData moved = std::move(list.front());
  EXPECT_EQ(gone, 1);
  EXPECT_FALSE(moved.HasListener());

  moved.Listen(
      &gone, [](bool) {}, [&] { ++gone; });
  list.clear();  // the moved-from shell has nobody to tell
  EXPECT_EQ(gone, 1);
  {
    ButtonItemData dying = std::move(moved);
    dying.Listen(
        &gone, [](bool) {}, [&] { ++gone; });
  }
  EXPECT_EQ(gone, 3);  // once for the move, once for the death

  // A second cell taking the data makes the first one let go.
  int first = 0, second = 0;
  ButtonItemData shared(1, "b");
  shared.Listen(
      &first, [](bool) {}, [&] { ++first; });
  shared.Listen(
      &second, [](bool) {}, [&] { ++second; });
  EXPECT_EQ(first, 1);
  EXPECT_TRUE(shared.IsListenedToBy(&second));
}

}  // namespace
}  // namespace pennywhim
