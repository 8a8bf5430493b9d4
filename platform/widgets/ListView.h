#pragma once
// A virtualised list on a ScrollView's node: the data source says how many rows there are, how
// long each is along the scroll axis, and fills a row view for a row; the list keeps only the
// rows inside the viewport alive and recycles the ones that scroll out. Row views come from the
// row template (a template path, or a maker set from code) and are reused for other rows, so the
// source must fill every part of a row it is handed.
//
//   struct Source : ListDataSource {
//     int RowCount() override { return 1000; }
//     float RowSize(int) override { return 108; }
//     Node* RowView(ListView& list, int row) override {
//       Node* view = list.TakeRow();  // recycled or new
//       view->FindChild<Text>("Txt")->text = std::to_string(row);
//       return view;
//     }
//   };
//   list->SetDataSource(&source);  // the source must outlive the list or be unset
//   list->Reload();                // rebuilds, scrolled to the start
//
// The list lays out its content node: rows stacked from the top (vertical) or from the left
// (horizontal), each as wide (or high) as the content.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Trackable.h"

namespace pw {

class ListView;
class ScrollView;
class FieldReader;

class ListDataSource {
 public:
  virtual ~ListDataSource() = default;
  virtual int RowCount() = 0;
  virtual float RowSize(int row) = 0;
  virtual Node* RowView(ListView& list, int row) = 0;

  // A source whose rows hold several cells (a grid of buttons) can let a cell be found by its
  // position in the data, which scripted runs and tests use: how many positions there are (-1:
  // cells are not addressed so), the row that shows a position, and the cell node showing it
  // inside that row's live view.
  virtual int PositionCount() { return -1; }
  virtual int RowOfPosition(int position) { return -1; }
  virtual Node* CellOfPosition(ListView& list, int position) { return nullptr; }
};

class ListView : public Behaviour {
 public:
  std::string row_template;                         // template path of a row view
  std::function<std::unique_ptr<Node>()> make_row;  // or a maker, from code

  void SetDataSource(ListDataSource* source) { source_ = source; }
  ListDataSource* data_source() const { return source_; }
  // Asks the source again for everything and shows the start of the list.
  void Reload();
  // Rebuilds the visible rows in place (data changed, sizes did not).
  void RefreshVisible();
  // A row view for the source to fill: a recycled one when there is one.
  Node* TakeRow();

  // Scrolls so that `row` is inside the viewport and lays out the rows now in view.
  void ScrollToRow(int row);
  int live_row_count() const { return static_cast<int>(visible_.size()); }
  // The row view showing `row`, or null when that row is not on screen.
  Node* ViewOf(int row) const;
  int first_visible() const { return visible_.empty() ? -1 : visible_.begin()->first; }
  int last_visible() const { return visible_.empty() ? -1 : visible_.rbegin()->first; }
  // Row views made so far (live plus recycled).
  int made_row_count() const { return made_; }
  ScrollView* scroll_view() const;

  Status Configure(FieldReader& r);
  const char* TypeName() const override { return "ListView"; }

 protected:
  void Update() override { Layout(); }

 private:
  void Layout();
  void Recycle(int row);
  bool vertical() const;

  ListDataSource* source_ = nullptr;
  std::vector<float> starts_;  // start offset of each row along the axis; one extra at the end
  std::map<int, Node*> visible_;
  std::vector<NodeRef> pool_;
  int made_ = 0;
};

}  // namespace pw
