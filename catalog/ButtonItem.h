#pragma once
// One button cell of a picker row. It shows the data it is handed (image and selection mark) and
// follows that data's mark while it shows it; a recycled cell lets go of its old data first, so
// an old data's mark never reaches a cell that now shows something else.
//
// Template nodes, found by name under the cell unless given as node fields:
//   GO_Container      the content, shown only while the cell has data (holds the Button)
//   Img_ButtonSprite  an Image that gets the data's button image
//   GO_Selected       the selection mark

#include <functional>
#include <string>

#include "catalog/ButtonItemData.h"
#include "platform/base/Result.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Trackable.h"

namespace pw {
class FieldReader;
class Image;
}  // namespace pw

namespace pennywhim {

class ButtonItem : public pw::Behaviour {
 public:
  using Callback = std::function<void(ButtonItem& cell)>;

  ButtonItem() = default;
  ~ButtonItem() override;

  pw::NodeRef GO_Container;
  pw::NodeRef Img_ButtonSprite;
  pw::NodeRef GO_Selected;

  // Position in the list's data of the data shown; -1 without data.
  int DataIndex() const { return data_index_; }
  ButtonItemData* BID_data() const { return BID_data_; }

  // Shows `data` (or nothing, for a cell past the end of the list); a press calls `selected`.
  void SetData(int dataIndex, ButtonItemData* data, Callback selected);
  // The cell's button handler.
  void OnSelected();
  void SelectedChanged(bool selected);

  void PublishCallbacks(pw::CallbackTable& table) override;
  pw::Status Configure(pw::FieldReader& r);
  const char* TypeName() const override { return "ButtonItem"; }

 private:
  void ResolveNodes();
  void ShowImage(const std::string& path);
  void Forget();

  int data_index_ = -1;
  ButtonItemData* BID_data_ = nullptr;
  Callback selected_;
  std::string shown_image_;
  bool resolved_ = false;
};

}  // namespace pennywhim
