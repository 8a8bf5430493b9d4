/*
 * Turns a category letter and an item count into a flat run of buttons, and moves the selection
 * mark over it. Build fills the data and fixes how many buttons share a row; RowCount, RowSize and
 * Press then answer from that state. A position counts from 0 in the data, while item indices
 * start at -1 in a make-up palette, so there the two differ by one.
 */
#include "catalog/PickerList.h"

#include "catalog/ArtPaths.h"

namespace pennywhim {

void PickerList::Build(PickerKind kind, char letter, std::int32_t itemCount) {
  kind_ = kind;
  letter_ = letter;
  item_count_ = itemCount < 0 ? 0 : itemCount;
  row_number_ = (kind == PickerKind::kScene && letter == 'H') ? 1 : 2;
  L_BID.clear();

  std::int32_t first = 0;
  switch (kind) {
    case PickerKind::kScene:
      image_path_ = "ClothesButtons/Scene/";
      break;
    case PickerKind::kAvatar:
      image_path_ = "ClothesButtons/Avatar/";
      break;
    case PickerKind::kColor:
      image_path_ = "ClothesButtons/Color/";
      // The make-up palettes open with a "none" button of index -1.
      if (letter == 'D' || letter == 'E' || letter == 'F') first = -1;
      break;
  }
  L_BID.reserve(static_cast<std::size_t>(item_count_ - first));
  // Palette D with a count of 5 gets 5 - (-1) = 6 buttons, indices -1 to 4; with a count of 0 it
  // still gets the none button.
  for (std::int32_t index = first; index < item_count_; ++index) {
    L_BID.emplace_back(index, image_path_ + letter + "/" + FormatIndex3(index));
  }
  bInit = true;
}

int PickerList::RowCount() const {
  const int buttons = static_cast<int>(L_BID.size());
  // Rounds up in integers: 7 buttons at 2 per row give (7 + 2 - 1) / 2 = 4 rows, and no buttons
  // give 0.
  return (buttons + row_number_ - 1) / row_number_;
}

float PickerList::RowSize() const {
  if (kind_ == PickerKind::kScene && letter_ == 'H') return 220.f;
  if (kind_ == PickerKind::kColor) return 68.f;
  return 108.f;
}

bool PickerList::KeepsSelection() const {
  return kind_ != PickerKind::kScene || letter_ == 'G' || letter_ == 'H';
}

std::int32_t PickerList::Press(int position) {
  if (position < 0 || static_cast<std::size_t>(position) >= L_BID.size()) return kNoPress;
  if (KeepsSelection()) {
    for (std::size_t i = 0; i < L_BID.size(); ++i) {
      L_BID[i].SetSelected(static_cast<int>(i) == position);
    }
  }
  return L_BID[static_cast<std::size_t>(position)].iIndex;
}

void PickerList::MarkIndex(std::int32_t index) {
  if (L_BID.empty()) return;
  std::size_t position = 0;
  for (std::size_t i = 0; i < L_BID.size(); ++i) {
    if (L_BID[i].iIndex == index) {
      position = i;
      break;
    }
  }
  ClearSelected();
  L_BID[position].SetSelected(true);
}

void PickerList::ClearSelected() {
  for (auto& data : L_BID) {
    if (data.Selected()) data.SetSelected(false);
  }
}

}  // namespace pennywhim
