/*
 * Spreads a stretch of the data list over the button cells found under a row. The cells are
 * gathered on first use, and SetData then gives each one a pointer into the caller's list.
 */
#include "catalog/ButtonView.h"

#include "platform/core/Node.h"

namespace pennywhim {
namespace {

void Gather(pw::Node& node, std::vector<pw::Ref<ButtonItem>>& out) {
  for (const auto& child : node.children()) {
    if (auto* cell = child->GetComponent<ButtonItem>()) {
      out.emplace_back(cell);
      continue;  // a cell's own subtree holds no further cells
    }
    Gather(*child, out);
  }
}

}  // namespace

const std::vector<pw::Ref<ButtonItem>>& ButtonView::GBI_Items() {
  if (!gathered_ && node()) {
    // The search runs once, so cells added under the row later are not picked up.
    gathered_ = true;
    Gather(*node(), GBI_Items_);
  }
  return GBI_Items_;
}

void ButtonView::SetData(std::vector<ButtonItemData>& list, int startingIndex,
                         ButtonItem::Callback callback) {
  const auto& cells = GBI_Items();
  for (std::size_t k = 0; k < cells.size(); ++k) {
    ButtonItem* cell = cells[k].get();
    if (!cell) continue;
    // With startingIndex 8 and a list of 10, cells 0 and 1 show positions 8 and 9, and cell 2 gets
    // null.
    const long position = static_cast<long>(startingIndex) + static_cast<long>(k);
    ButtonItemData* data = position >= 0 && position < static_cast<long>(list.size())
                               ? &list[static_cast<std::size_t>(position)]
                               : nullptr;
    cell->SetData(static_cast<int>(position), data, callback);
  }
}

}  // namespace pennywhim
