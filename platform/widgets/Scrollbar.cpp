/*
 * Converts between a value and the place of a handle on the bar. Place is the one direction: it
 * turns value_ and the handle's share into anchors. Presses and drags are the other: AlongBar
 * gives the pointer's place, from which grab_, set on press, is subtracted to get the handle's
 * start and so the value.
 */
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
  // Compared after clamping, so dragging on beyond the end of the bar reports nothing more.
  if (value_ != before) widgets::Fire(on_value_changed, value_);
}

void Scrollbar::SetSize(float size) {
  size_ = std::clamp(size, 0.0f, 1.0f);
  Place();
}

float Scrollbar::handle_share() const {
  if (min_handle_length <= 0 || !node()) return size_;
  const Vec2 bar = node()->RectSize();
  const float length = vertical ? bar.y : bar.x;
  // On a bar of 400 with a minimum of 40, a size of 0.02 is drawn as 0.1.
  return length > 0 ? std::clamp(std::max(size_, min_handle_length / length), 0.0f, 1.0f) : size_;
}

void Scrollbar::Place() {
  Node* h = handle.get();
  if (!h) return;
  const float share = handle_share();
  // The handle travels only the part it does not cover: value 0.5 with share 0.2 starts at 0.4 and
  // ends at 0.6.
  const float start = value_ * (1 - share);
  if (vertical)
    h->SetAnchors({0, start}, {1, start + share});
  else
    h->SetAnchors({start, 0}, {start + share, 1});
  h->set_size({0, 0});
  h->set_position({0, 0, h->position().z});
}

// Not clamped: a pointer beyond the bar gives less than 0 or more than 1, which SetValue limits.
float Scrollbar::AlongBar(Vec2 world) const {
  RectF r = node()->LocalRect();
  Vec2 local = widgets::ToLocal(*node(), world);
  float t =
      vertical ? (r.h > 0 ? (local.y - r.y) / r.h : 0) : (r.w > 0 ? (local.x - r.x) / r.w : 0);
  return t;
}

void Scrollbar::OnPointerDown(const PointerEventData& e) {
  const float at = AlongBar(e.world_position);
  const float share = handle_share();
  const float start = value_ * (1 - share);
  if (at >= start && at <= start + share) {
    grab_ = at - start;
  } else {
    grab_ = share / 2;  // a press beside the handle brings its middle there
    // With share 0.2, a press at 0.8 gives (0.8 - 0.1) / 0.8 = 0.875, which puts the handle at 0.7
    // to 0.9.
    if (share < 1) SetValue((at - grab_) / (1 - share));
  }
}

void Scrollbar::OnDragBegin(const PointerEventData& e) {}

void Scrollbar::OnDrag(const PointerEventData& e) {
  const float share = handle_share();
  // A handle that fills the bar has no travel, and the division below would be by zero.
  if (share >= 1) return;
  SetValue((AlongBar(e.world_position) - grab_) / (1 - share));
}

Status Scrollbar::Configure(FieldReader& r) {
  if (Status st = r.OnlyKnown({"handle", "direction", "value", "size", "minHandleLength"}); !st)
    return st;
  if (Status st = r.Float("minHandleLength", min_handle_length); !st) return st;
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
