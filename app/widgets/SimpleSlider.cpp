/*
 * Turns a pointer's horizontal position into a value from 0 to 1 and shows it on the fill image
 * and the knob. Press and move both go through ValueAt and SetValue, which relies on
 * SetValueWithoutNotify to clamp and redraw.
 */
#include "app/widgets/SimpleSlider.h"

#include <algorithm>

#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/screen/FieldReader.h"

namespace pennywhim {

pw::Status SimpleSlider::Configure(pw::FieldReader& reader) {
  if (pw::Status st = reader.OnlyKnown({"fill", "knob", "value"}); !st) return st;
  if (pw::Status st = reader.NodeReference("fill", fill_); !st) return st;
  if (pw::Status st = reader.NodeReference("knob", knob_); !st) return st;
  if (pw::Status st = reader.Float("value", value_); !st) return st;
  value_ = std::clamp(value_, 0.f, 1.f);
  return pw::Status::Ok();
}

void SimpleSlider::SetValueWithoutNotify(float value) {
  value_ = std::clamp(value, 0.f, 1.f);
  Refresh();
}

void SimpleSlider::SetValue(float value) {
  float old = value_;
  SetValueWithoutNotify(value);
  // Compared after clamping: a drag to 1.3 while the value is already 1 notifies nobody.
  if (value_ != old && on_value_changed) on_value_changed(value_);
}

float SimpleSlider::ValueAt(float world_x) const {
  pw::RectF rect = node()->WorldTransform().ApplyRect(node()->LocalRect());
  // Avoids a division by zero; SetValue then sees an unchanged value.
  if (rect.w <= 0) return value_;
  return std::clamp((world_x - rect.x) / rect.w, 0.f, 1.f);
}

void SimpleSlider::OnPointerDown(const pw::PointerEventData& e) {
  SetValue(ValueAt(e.world_position.x));
}

void SimpleSlider::OnPointerMove(const pw::PointerEventData& e) {
  SetValue(ValueAt(e.world_position.x));
}

void SimpleSlider::Refresh() {
  if (pw::Node* fill = fill_.get()) {
    if (auto* image = fill->GetComponent<pw::Image>()) image->fill_amount = value_;
  }
  if (pw::Node* knob = knob_.get()) {
    pw::RectF rect = node()->LocalRect();
    pw::Vec3 p = knob->position();
    // Measured from the centre: on a 200 wide slider 0.75 gives x = 50, and 0 gives -100.
    knob->set_position({(value_ - 0.5f) * rect.w, p.y, p.z});
  }
}

}  // namespace pennywhim
