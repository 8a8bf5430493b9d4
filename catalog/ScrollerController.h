#pragma once
// One picker list: a category's buttons in a scrolling grid. Built the first time its node becomes
// active, from the kind's count table (the preset list H counts the sprites of its button atlas);
// then it feeds the list view on its node row by row, keeps the selection mark on the data, and
// reports every press by kind and letter to its host.
//
// In a template, on the node that has the ScrollView and the ListView:
//   {"type": "ScrollerController", "iFlag": 1, "sCategory": "F"}
// with optional "BV_Prefb" (row template; otherwise the kind's own) and "ES_Controller" (a node
// whose ListView to feed; otherwise this node's).
//
// The host is the screen that owns the list: set with SetHost, else the nearest component on
// this node or above it that is a PickerHost.

#include <cstdint>
#include <functional>
#include <string>

#include "catalog/ButtonItem.h"
#include "catalog/PickerHost.h"
#include "catalog/PickerList.h"
#include "platform/base/Result.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Trackable.h"
#include "platform/widgets/ListView.h"

namespace pw {
class FieldReader;
}

namespace pennywhim {

// The row templates the list view instantiates, by kind.
inline constexpr const char* kItemRowTemplate = "Prefab/ButtonView";
inline constexpr const char* kColorRowTemplate = "Prefab/ButtonView_Color";
inline constexpr const char* kPresetRowTemplate = "Prefab/ButtonView_Preset";

class ScrollerController : public pw::Behaviour, public pw::ListDataSource {
 public:
  ~ScrollerController() override;

  // Template fields.
  std::int32_t iFlag = static_cast<std::int32_t>(PickerKind::kAvatar);
  std::string sCategory;
  std::string BV_Prefb;
  pw::NodeRef ES_Controller;

  // Where presses go; `lifetime` is the object whose death silences the host (the screen's
  // controller).
  void SetHost(PickerHost& host, const pw::Trackable& lifetime);

  bool GetInit() const { return list_.IsBuilt(); }
  // Marks the button of item index `iIndex` (the first button when none has it). Asked before the
  // list is built (a panel never opened), the mark is remembered and applied by the build; a
  // later ask replaces it, and it goes with the list when the screen closes.
  void OnCheckSelected(int iIndex);
  // Clears the mark, now or at the build like OnCheckSelected.
  void OnClearSelected();
  // Clears the mark now.
  void ClearSelected() { list_.ClearSelected(); }

  // The list view's data source.
  int GetNumberOfCells() const { return list_.RowCount(); }
  float GetCellViewSize(int row) const { return list_.RowSize(); }
  pw::Node* GetCellView(pw::ListView& list, int row);
  // A cell's button was pressed.
  void CellViewSelected(ButtonItem& cellView);

  PickerList& list() { return list_; }
  const PickerList& list() const { return list_; }
  PickerKind kind() const { return static_cast<PickerKind>(iFlag); }
  char letter() const { return sCategory.empty() ? '\0' : sCategory[0]; }
  pw::ListView* list_view() const;
  // Why the list shows no buttons (a missing count table or atlas, a broken row template); empty
  // when nothing failed.
  const std::string& build_error() const { return build_error_; }

  int RowCount() override { return GetNumberOfCells(); }
  float RowSize(int row) override { return GetCellViewSize(row); }
  pw::Node* RowView(pw::ListView& list, int row) override { return GetCellView(list, row); }
  // Cells by their position in the data (L_BID).
  int PositionCount() override { return static_cast<int>(list_.data().size()); }
  int RowOfPosition(int position) override;
  pw::Node* CellOfPosition(pw::ListView& list, int position) override;

  pw::Status Configure(pw::FieldReader& r);
  const char* TypeName() const override { return "ScrollerController"; }

 protected:
  void Start() override { Build(); }

 private:
  void Build();
  pw::Result<std::int32_t> ItemCount();
  void Report(std::int32_t iIndex);
  PickerHost* Host();
  void Request(std::function<void()> apply);

  PickerList list_;
  std::string build_error_;
  pw::Ref<pw::ListView> list_view_;
  PickerHost* host_ = nullptr;
  std::shared_ptr<bool> host_alive_;
  // The last selection asked before the build. Each ask sets the whole selection, so the last
  // one is all the build needs; nothing waits frame by frame for a list that may never be shown.
  std::function<void()> pending_;
};

}  // namespace pennywhim
