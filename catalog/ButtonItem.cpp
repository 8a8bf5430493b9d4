/*
 * Ties a picker cell to one ButtonItemData at a time through a plain pointer, while the data keeps
 * callbacks into the cell. SetData leaves the previous data, listens to the new one and then
 * copies its current mark, since listening reports later changes only. When the data goes first,
 * it runs Forget, which clears the pointer; when the cell goes first, its destructor withdraws the
 * callbacks.
 */
#include "catalog/ButtonItem.h"

#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/core/Services.h"
#include "platform/resources/Resources.h"
#include "platform/screen/FieldReader.h"

namespace pennywhim {

ButtonItem::~ButtonItem() {
  if (BID_data_) BID_data_->StopListening(this);
}

pw::Status ButtonItem::Configure(pw::FieldReader& r) {
  if (auto st = r.OnlyKnown({"GO_Container", "Img_ButtonSprite", "GO_Selected"}); !st) return st;
  if (auto st = r.NodeReference("GO_Container", GO_Container); !st) return st;
  if (auto st = r.NodeReference("Img_ButtonSprite", Img_ButtonSprite); !st) return st;
  return r.NodeReference("GO_Selected", GO_Selected);
}

void ButtonItem::PublishCallbacks(pw::CallbackTable& table) {
  table.Add("OnSelected", [this] { OnSelected(); });
}

void ButtonItem::ResolveNodes() {
  if (resolved_ || !node()) return;
  // Set only once a node exists, so an early call does not use up the one search. References given
  // through Configure are kept; the search by name fills just the empty ones.
  resolved_ = true;
  if (!GO_Container) GO_Container = node()->FindInSubtree("GO_Container");
  if (!Img_ButtonSprite) Img_ButtonSprite = node()->FindInSubtree("Img_ButtonSprite");
  if (!GO_Selected) GO_Selected = node()->FindInSubtree("GO_Selected");
}

void ButtonItem::Forget() {
  BID_data_ = nullptr;
  data_index_ = -1;
}

void ButtonItem::SetData(int dataIndex, ButtonItemData* data, Callback selected) {
  ResolveNodes();
  selected_ = std::move(selected);
  if (GO_Container) GO_Container->SetActive(data != nullptr);
  if (data) ShowImage(data->sButtonImage);
  // Must run before BID_data_ is overwritten, while the old data can still be reached.
  if (BID_data_ && BID_data_ != data) BID_data_->StopListening(this);
  data_index_ = data ? dataIndex : -1;
  BID_data_ = data;
  if (!data) {
    SelectedChanged(false);
    return;
  }
  // Listening again replaces the callbacks, so a cell refilled with the same data still has one.
  data->Listen(
      this, [this](bool on) { SelectedChanged(on); }, [this] { Forget(); });
  SelectedChanged(data->Selected());
}

void ButtonItem::ShowImage(const std::string& path) {
  pw::Node* holder = Img_ButtonSprite.get();
  pw::Image* image = holder ? holder->GetComponent<pw::Image>() : nullptr;
  if (!image) return;
  // A failed load leaves the sprite null, so the same path is tried again on the next call instead
  // of being skipped.
  if (path == shown_image_ && image->sprite) return;
  shown_image_ = path;
  pw::Services* s = services();
  auto sprite = s && s->resources
                    ? s->resources->LoadSprite(path)
                    : pw::Result<std::shared_ptr<const pw::Sprite>>(pw::MakeError("no resources"));
  // A missing button image is a packaging fault; an empty frame says so better than a white
  // square would.
  image->sprite = sprite ? *sprite : nullptr;
  holder->SetActive(image->sprite != nullptr);
}

void ButtonItem::OnSelected() {
  if (!BID_data_ || !selected_) return;
  // The handler may refill this very cell; keep the callback alive through the call.
  Callback selected = selected_;
  selected(*this);
}

void ButtonItem::SelectedChanged(bool selected) {
  ResolveNodes();
  if (GO_Selected) GO_Selected->SetActive(selected);
}

}  // namespace pennywhim
