#pragma once
// One row of a picker list: its button cells in order (`GBI_Items`, the ButtonItem components
// under the row, in child order). A row has as many cells as the list puts in a row.

#include <vector>

#include "catalog/ButtonItem.h"
#include "catalog/ButtonItemData.h"
#include "platform/core/Behaviour.h"

namespace pennywhim {

class ButtonView : public pw::Behaviour {
 public:
  const std::vector<pw::Ref<ButtonItem>>& GBI_Items();

  // Cell k shows the data at `startingIndex` + k; a cell past the end of `list` gets none.
  void SetData(std::vector<ButtonItemData>& list, int startingIndex, ButtonItem::Callback callback);

  const char* TypeName() const override { return "ButtonView"; }

 private:
  std::vector<pw::Ref<ButtonItem>> GBI_Items_;
  bool gathered_ = false;
};

}  // namespace pennywhim
