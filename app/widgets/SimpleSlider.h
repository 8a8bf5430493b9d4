#pragma once
// A horizontal 0..1 slider the app uses until the engine's Slider widget exists: press or drag on
// it to set the value; a "fill" image (filled mode) and a "knob" node follow the value. Fires
// on_value_changed while dragged, as the settings window needs.

#include <functional>

#include "platform/base/Result.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Trackable.h"
#include "platform/input/PointerTarget.h"

namespace pw {
class FieldReader;
}

namespace pennywhim {

class SimpleSlider : public pw::Behaviour, public pw::PointerTarget {
 public:
  const char* TypeName() const override { return "SimpleSlider"; }
  pw::Status Configure(pw::FieldReader& reader);

  float value() const { return value_; }
  // Clamped to 0..1; notifies the listener when it changes.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  std::function<void(float)> on_value_changed;

  // The value a pointer at this canvas x would give.
  float ValueAt(float world_x) const;

  void OnPointerDown(const pw::PointerEventData& e) override;
  void OnPointerMove(const pw::PointerEventData& e) override;
  bool AcceptsPointer() const override { return is_active_and_enabled(); }

 protected:
  void Start() override { Refresh(); }

 private:
  void Refresh();

  pw::NodeRef fill_;
  pw::NodeRef knob_;
  float value_ = 1;
};

}  // namespace pennywhim
