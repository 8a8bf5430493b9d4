#pragma once
// What one picker list holds and decides, apart from its views: the buttons of a category, how
// they fall into rows, which presses leave a mark, and the mark requests of the screens.

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/ButtonItemData.h"

namespace pennywhim {

// Values of the layout field `iFlag`.
enum class PickerKind : std::int32_t { kScene = 0, kAvatar = 1, kColor = 2 };

class PickerList {
 public:
  // `itemCount` comes from the kind's count table, or for the preset list H from the number of
  // sprites in its button atlas.
  void Build(PickerKind kind, char letter, std::int32_t itemCount);

  bool IsBuilt() const { return bInit; }
  PickerKind kind() const { return kind_; }
  char letter() const { return letter_; }
  std::int32_t iItemCount() const { return item_count_; }
  int iRowNumber() const { return row_number_; }
  const std::string& sImagePath() const { return image_path_; }

  std::vector<ButtonItemData>& data() { return L_BID; }
  const std::vector<ButtonItemData>& data() const { return L_BID; }

  // Rows along the scroll axis: ceil(buttons / buttons per row), each RowSize() units long.
  int RowCount() const;
  float RowSize() const;
  // Position in data() of the first cell of a row.
  int FirstPositionOfRow(int row) const { return row * row_number_; }

  // Avatar and colour lists, backgrounds and presets keep a mark; stickers place a new item on
  // every press and mark nothing.
  bool KeepsSelection() const;

  // What Press answers for a position outside the list (-1 is the none button's index).
  static constexpr std::int32_t kNoPress = -2;
  // A press on the button at data position `position`: moves the mark when the list keeps one
  // and returns the item index to report, or kNoPress when the position is outside the list.
  std::int32_t Press(int position);

  // Marks the first button of item index `index`, or the first button when none has it.
  void MarkIndex(std::int32_t index);
  void ClearSelected();

 private:
  PickerKind kind_ = PickerKind::kScene;
  char letter_ = 'B';
  std::int32_t item_count_ = 0;
  int row_number_ = 2;
  std::string image_path_;
  std::vector<ButtonItemData> L_BID;
  bool bInit = false;
};

}  // namespace pennywhim
