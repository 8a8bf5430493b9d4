#include "platform/widgets/Scrollbar.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/screen/FieldReader.h"
#include "platform/widgets/WidgetUtil.h"

namespace pw {

void Scrollbar::SetValueWithoutNotify(float value) {
  value_ = std::clamp(value, 0.0f, 1.0f);
  Place();
}

void Scrollbar::SetValue(float value) {
  float before = value_;
  SetValueWithoutNotify(value);
  if (value_ != before) widgets::Fire(on_value_changed, value_);
}

void Scrollbar::SetSize(float size) {
  size_ = std::clamp(size, 0.0f, 1.0f);
  Place();
}

void Scrollbar::Place() {
  Node* h = handle.get();
  if (!h) return;
  const float start = value_ * (1 - size_);
  if (vertical)
    h->SetAnchors({0, start}, {1, start + size_});
  else
    h->SetAnchors({start, 0}, {start + size_, 1});
  h->set_size({0, 0});
  h->set_position({0, 0, h->position().z});
}

float Scrollbar::AlongBar(Vec2 world) const {
  RectF r = node()->LocalRect();
  Vec2 local = widgets::ToLocal(*node(), world);
  float t =
      vertical ? (r.h > 0 ? (local.y - r.y) / r.h : 0) : (r.w > 0 ? (local.x - r.x) / r.w : 0);
  return t;
}

void Scrollbar::OnPointerDown(const PointerEventData& e) {
  const float at = AlongBar(e.world_position);
  const float start = value_ * (1 - size_);
  if (at >= start && at <= start + size_) {
    grab_ = at - start;
  } else {
    grab_ = size_ / 2;  // a press beside the handle brings its middle there
    if (size_ < 1) SetValue((at - grab_) / (1 - size_));
  }
}

void Scrollbar::OnDragBegin(const PointerEventData& e) {}

void Scrollbar::OnDrag(const PointerEventData& e) {
  if (size_ >= 1) return;
  SetValue((AlongBar(e.world_position) - grab_) / (1 - size_));
}

Status Scrollbar::Configure(FieldReader& r) {
  if (Status st = r.OnlyKnown({"handle", "direction", "value", "size"}); !st) return st;
  int direction = vertical ? 1 : 0;
  for (Status st : {r.NodeReference("handle", handle),
                    r.Choice("direction", {"horizontal", "vertical"}, direction),
                    r.Float("value", value_), r.Float("size", size_)}) {
    if (!st) return st;
  }
  vertical = direction == 1;
  return Status::Ok();
}

}  // namespace pw
