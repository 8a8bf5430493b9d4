/*
 * Turns a value into the layout of a fill and a handle node, and a pointer position back into a
 * value. Follow maps the pointer to a fraction of the node's rectangle and hands the result to
 * SetValue, which clamps and places through SetValueWithoutNotify and then fires the callbacks.
 */
#include "platform/widgets/Slider.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/screen/FieldReader.h"
#include "platform/widgets/WidgetUtil.h"

namespace pw {

float Slider::normalized_value() const {
  return max_value > min_value ? (value_ - min_value) / (max_value - min_value) : 0;
}

void Slider::SetValueWithoutNotify(float value) {
  // std::clamp is undefined when its low bound exceeds its high one, so a reversed range is put in
  // order first.
  const float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
  value_ = std::clamp(value, lo, hi);
  Place();
}

void Slider::SetValue(float value) {
  const float before = value_;
  SetValueWithoutNotify(value);
  // Compared after clamping: in 0..1 with the value at 1, setting 3 stores 1 again and fires
  // nothing.
  if (value_ != before) {
    widgets::Fire(on_value_changed, value_);
    widgets::Fire(template_on_value_changed_);
  }
}

void Slider::Follow(const PointerEventData& e) {
  if (!AcceptsPointer() || !node()) return;
  RectF r = node()->LocalRect();
  Vec2 local = widgets::ToLocal(*node(), e.world_position);
  float t =
      vertical ? (r.h > 0 ? (local.y - r.y) / r.h : 0) : (r.w > 0 ? (local.x - r.x) / r.w : 0);
  t = std::clamp(t, 0.0f, 1.0f);
  SetValue(min_value + t * (max_value - min_value));
}

void Slider::Place() {
  // Configure stores the value without clamping; 5 in a 0..1 range is drawn as 1.
  const float t = std::clamp(normalized_value(), 0.0f, 1.0f);
  if (Node* f = fill.get()) {
    f->SetAnchors({0, 0}, vertical ? Vec2{1, t} : Vec2{t, 1});
    f->set_size({0, 0});
    f->set_position({0, 0, f->position().z});
  }
  if (Node* h = handle.get()) {
    Vec2 at = vertical ? Vec2{0.5f, t} : Vec2{t, 0.5f};
    h->SetAnchors(at, at);
    h->set_position({0, 0, h->position().z});
  }
}

Status Slider::Configure(FieldReader& r) {
  if (Status st = r.OnlyKnown(
          {"value", "min", "max", "fill", "handle", "direction", "interactable", "onValueChanged"});
      !st)
    return st;
  int direction = 0;
  // All the reads run before the loop starts, so fields may have changed even when an error is
  // returned.
  for (Status st : {r.Float("value", value_), r.Float("min", min_value), r.Float("max", max_value),
                    r.NodeReference("fill", fill), r.NodeReference("handle", handle),
                    r.Choice("direction", {"horizontal", "vertical"}, direction),
                    r.Bool("interactable", interactable),
                    r.Callback("onValueChanged", template_on_value_changed_)}) {
    if (!st) return st;
  }
  vertical = direction == 1;
  return Status::Ok();
}

}  // namespace pw
