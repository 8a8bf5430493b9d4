/*
 * Turns a scroll position into a set of live row nodes. Reload asks the source for the row sizes
 * and keeps their running sum in starts_, which Layout and ScrollToRow both read, so rows appear
 * only once a Reload has run. Update calls Layout, which searches starts_ for the rows the
 * viewport covers, recycles the others into pool_ and asks the source for those newly in view. The
 * source can answer with a node from TakeRow, which draws on that pool before making a new one.
 */
#include "platform/widgets/ListView.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/core/Services.h"
#include "platform/screen/FieldReader.h"
#include "platform/screen/TemplateInstantiator.h"
#include "platform/widgets/ScrollView.h"

namespace pw {

ScrollView* ListView::scroll_view() const {
  return node() ? node()->GetComponent<ScrollView>() : nullptr;
}

bool ListView::vertical() const {
  ScrollView* sv = scroll_view();
  return !sv || sv->vertical || !sv->horizontal;
}

Node* ListView::ViewOf(int row) const {
  auto it = visible_.find(row);
  return it == visible_.end() ? nullptr : it->second;
}

Node* ListView::TakeRow() {
  ScrollView* sv = scroll_view();
  Node* content = sv ? sv->content.get() : nullptr;
  if (!content) return nullptr;
  // A pooled node may have been destroyed since it was recycled, so dead references and nodes
  // about to go are dropped until a usable one turns up.
  while (!pool_.empty()) {
    NodeRef ref = pool_.back();
    pool_.pop_back();
    if (Node* n = ref.get(); n && !n->destroy_pending()) {
      n->SetActive(true);
      return n;
    }
  }
  Node* made = nullptr;
  // A maker takes precedence: while one is set the template is not tried, even if the maker
  // returns null.
  if (make_row) {
    auto row = make_row();
    if (row) {
      auto added = content->AddChild(std::move(row));
      if (added) made = *added;
    }
  } else if (!row_template.empty() && services() && services()->templates) {
    auto added = services()->templates->Instantiate(row_template, *content);
    if (added) made = *added;
  }
  if (made) ++made_;
  return made;
}

void ListView::Recycle(int row) {
  auto it = visible_.find(row);
  if (it == visible_.end()) return;
  it->second->SetActive(false);
  pool_.emplace_back(it->second);
  visible_.erase(it);
}

void ListView::Reload() {
  while (!visible_.empty()) Recycle(visible_.begin()->first);
  // Row i spans starts_[i] to starts_[i + 1]: sizes 100, 50 and 80 give 0, 100, 150, 230. Negative
  // sizes count as 0, which keeps the offsets sorted for the searches in Layout.
  starts_.assign(1, 0);
  const int count = source_ ? std::max(0, source_->RowCount()) : 0;
  starts_.reserve(count + 1);
  for (int i = 0; i < count; ++i)
    starts_.push_back(starts_.back() + std::max(0.0f, source_->RowSize(i)));
  ScrollView* sv = scroll_view();
  if (Node* content = sv ? sv->content.get() : nullptr) {
    const float total = starts_.back();
    if (vertical()) {
      content->SetAnchors({0, 1}, {1, 1});
      content->set_pivot({0.5f, 1});
      content->set_size({0, total});
    } else {
      content->SetAnchors({0, 0}, {0, 1});
      content->set_pivot({0, 0.5f});
      content->set_size({total, 0});
    }
    content->set_position({0, 0, content->position().z});
    sv->StopMovement();
    sv->SetNormalizedPosition({0, 1});
  }
  Layout();
}

void ListView::ScrollToRow(int row) {
  ScrollView* sv = scroll_view();
  Node* content = sv ? sv->content.get() : nullptr;
  if (!content || row < 0 || row + 1 >= static_cast<int>(starts_.size())) return;
  const Vec3 p = content->LocalPosition();
  const RectF view = sv->ViewBounds();
  const float size = starts_[row + 1] - starts_[row];
  if (vertical()) {
    sv->ScrollIntoView(RectF{view.x, p.y - starts_[row + 1], view.w, size});
  } else {
    sv->ScrollIntoView(RectF{p.x + starts_[row], view.y, size, view.h});
  }
  Layout();
}

void ListView::RefreshVisible() {
  // Recycle erases from visible_, so the row numbers are copied before the loop that calls it.
  // With the map empty, Layout asks the source for every row in view again.
  std::vector<int> rows;
  for (const auto& [row, view] : visible_) rows.push_back(row);
  for (int row : rows) Recycle(row);
  Layout();
}

void ListView::Layout() {
  ScrollView* sv = scroll_view();
  Node* content = sv ? sv->content.get() : nullptr;
  if (!source_ || !content || starts_.size() < 2) return;
  const int count = static_cast<int>(starts_.size()) - 1;
  // The viewport's extent in content coordinates along the axis, measured from the start.
  RectF view = sv->ViewBounds();
  Vec3 p = content->LocalPosition();
  float from, to;
  if (vertical()) {
    const float top = p.y;  // the content's top edge (its pivot) in the viewport's space
    from = top - view.top();
    to = top - view.y;
  } else {
    const float left = p.x;
    from = view.x - left;
    to = view.right() - left;
  }
  // The first row is the last one starting at or before `from`, the last row the last one starting
  // before `to`. With rows of 108 and a view from 216 to 756 that gives rows 2 to 6; row 7 starts
  // exactly at 756 and stays out.
  int first =
      static_cast<int>(std::upper_bound(starts_.begin(), starts_.end(), from) - starts_.begin()) -
      1;
  int last =
      static_cast<int>(std::lower_bound(starts_.begin(), starts_.end(), to) - starts_.begin()) - 1;
  first = std::clamp(first, 0, count - 1);
  last = std::clamp(last, -1, count - 1);
  // The clamps alone would keep an end row alive here; an empty range recycles them all.
  if (to <= 0 || from >= starts_.back()) last = first - 1;  // scrolled wholly past the rows
  std::vector<int> gone;
  for (const auto& [row, view_node] : visible_)
    if (row < first || row > last) gone.push_back(row);
  // Recycling comes before the requests below, so a row that just left can serve one that enters
  // in the same pass.
  for (int row : gone) Recycle(row);
  for (int row = first; row <= last; ++row) {
    if (visible_.count(row)) continue;
    Node* v = source_->RowView(*this, row);
    if (!v) continue;
    const float size = starts_[row + 1] - starts_[row];
    if (vertical()) {
      v->SetAnchors({0, 1}, {1, 1});
      v->set_pivot({0.5f, 1});
      v->set_size({0, size});
      v->set_position({0, -starts_[row], v->position().z});
    } else {
      v->SetAnchors({0, 0}, {0, 1});
      v->set_pivot({0, 0.5f});
      v->set_size({size, 0});
      v->set_position({starts_[row], 0, v->position().z});
    }
    visible_[row] = v;
  }
}

Status ListView::Configure(FieldReader& r) {
  if (Status st = r.OnlyKnown({"rowTemplate"}); !st) return st;
  return r.String("rowTemplate", row_template);
}

}  // namespace pw
