/*
 * Turns one category's item count into rows of buttons, and presses on those buttons into calls on
 * a host. Start runs the build once: it finds the list view, counts the items, fills the list and
 * reloads the view, which then pulls its rows through the data source methods. A press goes from
 * the cell to the list, which answers with an item index, and on to the host method chosen by kind
 * and letter. Mark requests made before the build wait in a single slot that the build empties as
 * its last step.
 */
#include "catalog/ScrollerController.h"

#include <utility>

#include "catalog/ArtPaths.h"
#include "catalog/ButtonView.h"
#include "catalog/CatalogLoader.h"
#include "platform/core/Node.h"
#include "platform/core/Services.h"
#include "platform/resources/Resources.h"
#include "platform/screen/FieldReader.h"

namespace pennywhim {
namespace {

bool LetterFits(PickerKind kind, char letter) {
  switch (kind) {
    case PickerKind::kScene:
      return letter >= 'B' && letter <= 'H';
    case PickerKind::kAvatar:
      return letter >= 'A' && letter <= 'U';
    case PickerKind::kColor:
      return letter >= 'A' && letter <= 'F';
  }
  return false;
}

}  // namespace

// Detaches only while the view still points here, so a view that has since been given another
// source keeps it.
ScrollerController::~ScrollerController() {
  // The list view keeps a plain pointer to its source.
  if (pw::ListView* view = list_view_.get(); view && view->data_source() == this) {
    view->SetDataSource(nullptr);
  }
}

pw::Status ScrollerController::Configure(pw::FieldReader& r) {
  if (auto st = r.OnlyKnown({"iFlag", "sCategory", "BV_Prefb", "ES_Controller"}); !st) return st;
  // Read into a local first, so an out-of-range number never reaches iFlag, which kind() casts
  // without checking.
  int flag = iFlag;
  if (auto st = r.Int("iFlag", flag); !st) return st;
  if (auto st = r.String("sCategory", sCategory); !st) return st;
  if (auto st = r.String("BV_Prefb", BV_Prefb); !st) return st;
  if (auto st = r.NodeReference("ES_Controller", ES_Controller); !st) return st;
  if (flag < 0 || flag > 2) {
    return pw::MakeError(r.where() + ".iFlag: expected 0 (scene), 1 (avatar) or 2 (colour), got " +
                         std::to_string(flag));
  }
  // Stored before the letter check because kind() reads iFlag: with flag 2, "F" passes and "G" is
  // refused.
  iFlag = flag;
  if (sCategory.size() != 1 || !LetterFits(kind(), sCategory[0])) {
    return pw::MakeError(r.where() + ".sCategory: \"" + sCategory +
                         "\" is not a category letter of this kind of list");
  }
  return pw::Status::Ok();
}

// The token is shared, so Host() can still read it after the object behind `lifetime` is gone,
// when host_ itself must not be touched.
void ScrollerController::SetHost(PickerHost& host, const pw::Trackable& lifetime) {
  host_ = &host;
  host_alive_ = lifetime.alive_token();
}

pw::ListView* ScrollerController::list_view() const { return list_view_.get(); }

pw::Result<std::int32_t> ScrollerController::ItemCount() {
  pw::Services* s = services();
  if (!s || !s->resources) return pw::MakeError("no resources");
  pw::Resources& resources = *s->resources;
  const char l = letter();
  switch (kind()) {
    case PickerKind::kScene: {
      if (l == 'H') {
        auto atlas = resources.LoadAtlas(kPresetButtonAtlasPath);
        if (!atlas) return atlas.error();
        return static_cast<std::int32_t>((*atlas)->sprites().size());
      }
      auto counts = LoadCountTable(ResourceTableSource(resources), kSceneItemCountPath);
      if (!counts) return counts.error();
      // Count tables start at the kind's first letter: scene 'B' reads entry 0 and 'G' entry 5,
      // while avatar and colour lists subtract 'A'.
      return counts->CountOf(l - 'B');
    }
    case PickerKind::kAvatar: {
      auto counts = LoadCountTable(ResourceTableSource(resources), kAvatarItemCountPath);
      if (!counts) return counts.error();
      return counts->CountOf(l - 'A');
    }
    case PickerKind::kColor: {
      auto counts = LoadCountTable(ResourceTableSource(resources), kColorItemCountPath);
      if (!counts) return counts.error();
      return counts->CountOf(l - 'A');
    }
  }
  return pw::MakeError("unknown kind of list");
}

void ScrollerController::Build() {
  if (list_.IsBuilt()) return;
  pw::Node* holder = ES_Controller ? ES_Controller.get() : node();
  list_view_ = holder ? holder->GetComponent<pw::ListView>() : nullptr;
  if (pw::ListView* view = list_view_.get()) view->SetDataSource(this);

  // A missing count table is a packaging fault nobody is told about: the list stays empty.
  auto count = ItemCount();
  build_error_ = count ? std::string() : count.error().message;
  list_.Build(kind(), letter(), count ? *count : 0);

  if (pw::ListView* view = list_view_.get()) {
    // The template named in the layout wins, then whatever the view already has (a template or
    // make_row), then a default. The default looks at row width before kind, so one button per row
    // means the preset template.
    if (!BV_Prefb.empty()) {
      view->row_template = BV_Prefb;
    } else if (view->row_template.empty() && !view->make_row) {
      view->row_template = list_.iRowNumber() == 1        ? kPresetRowTemplate
                           : kind() == PickerKind::kColor ? kColorRowTemplate
                                                          : kItemRowTemplate;
    }
    // Comes after the list is filled and the template chosen, since the rows the view asks for
    // depend on both.
    view->Reload();
  }
  // The slot is emptied before the call, so the request runs once and anything stored during it is
  // kept.
  if (auto pending = std::exchange(pending_, nullptr)) pending();
}

pw::Node* ScrollerController::GetCellView(pw::ListView& list, int row) {
  pw::Node* view = list.TakeRow();
  // A row template that does not build or holds no ButtonView is a packaging fault like a missing
  // table: nothing is shown for it, and build_error() says why.
  if (!view) {
    build_error_ = "row template \"" + list.row_template + "\" did not build";
    return nullptr;
  }
  auto* row_view = view->GetComponent<ButtonView>();
  if (!row_view) {
    build_error_ = "row template \"" + list.row_template + "\" has no ButtonView";
    return view;
  }
  // The cells keep this callback, so it holds a Ref that is checked at each press instead of a
  // bare pointer to the controller.
  pw::Ref<ScrollerController> self(this);
  row_view->SetData(list_.data(), list_.FirstPositionOfRow(row), [self](ButtonItem& cell) {
    if (ScrollerController* s = self.get()) s->CellViewSelected(cell);
  });
  return view;
}

int ScrollerController::RowOfPosition(int position) {
  // The width test also guards the division; with two buttons per row, position 5 is in row 2.
  if (position < 0 || position >= PositionCount() || list_.iRowNumber() < 1) return -1;
  return position / list_.iRowNumber();
}

pw::Node* ScrollerController::CellOfPosition(pw::ListView& list, int position) {
  const int row = RowOfPosition(position);
  pw::Node* view = row < 0 ? nullptr : list.ViewOf(row);
  auto* row_view = view ? view->GetComponent<ButtonView>() : nullptr;
  if (!row_view) return nullptr;
  for (const auto& cell : row_view->GBI_Items()) {
    // Matches on the index the cell holds now, not on its place in the row. Cells without data
    // hold -1, which cannot match, as negative positions were turned away above.
    if (cell && cell->DataIndex() == position) return cell->node();
  }
  return nullptr;
}

void ScrollerController::CellViewSelected(ButtonItem& cellView) {
  const std::int32_t index = list_.Press(cellView.DataIndex());
  // Compared with kNoPress (-2) and not with "below zero", because -1 is a real answer, the none
  // button's, and must reach the host.
  if (index == PickerList::kNoPress) return;
  Report(index);
}

PickerHost* ScrollerController::Host() {
  // A host that was set and has died silences the list; the search up the tree is only for lists
  // that were never given one.
  if (host_) return host_alive_ && *host_alive_ ? host_ : nullptr;
  for (pw::Node* n = node(); n; n = n->parent()) {
    for (const auto& component : n->components()) {
      if (auto* host = dynamic_cast<PickerHost*>(component.get())) return host;
    }
  }
  return nullptr;
}

void ScrollerController::Report(std::int32_t iIndex) {
  PickerHost* host = Host();
  if (!host) return;
  switch (kind()) {
    case PickerKind::kAvatar:
      host->OnClickItem(iIndex);
      return;
    case PickerKind::kColor:
      host->OnClickColorItem(iIndex);
      return;
    case PickerKind::kScene:
      if (letter() == 'G') {
        host->OnClickBackground(iIndex);
      } else if (letter() == 'H') {
        host->OnClickPreset(iIndex);
      } else {
        host->OnClickItem(iIndex);
      }
      return;
  }
}

void ScrollerController::Request(std::function<void()> apply) {
  if (list_.IsBuilt()) {
    // A request can arrive during the build, once the list is filled but before the waiting one
    // has run; dropping the older one stops it from overriding this one.
    pending_ = nullptr;
    apply();
    return;
  }
  pending_ = std::move(apply);
}

void ScrollerController::OnCheckSelected(int iIndex) {
  // Capturing `this` is enough: the closure runs at once or waits in pending_, which goes with the
  // controller.
  Request([this, iIndex] { list_.MarkIndex(iIndex); });
}

void ScrollerController::OnClearSelected() {
  Request([this] { list_.ClearSelected(); });
}

}  // namespace pennywhim
