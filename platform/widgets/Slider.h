#pragma once
// A horizontal (or vertical) slider: a press or a drag puts the value where the finger is, the
// fill node's rectangle grows to it and the handle node sits on it; every change of value is
// reported. Values run from `min_value` to `max_value` (0..1 unless set).

#include <functional>

#include "platform/base/Result.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Trackable.h"
#include "platform/input/PointerTarget.h"

namespace pw {

class FieldReader;

class Slider : public Behaviour, public PointerTarget {
 public:
  NodeRef fill, handle;
  bool vertical = false;
  float min_value = 0, max_value = 1;
  bool interactable = true;
  std::function<void(float)> on_value_changed;

  float value() const { return value_; }
  float normalized_value() const;
  void SetValue(float value);
  void SetValueWithoutNotify(float value);

  void OnPointerDown(const PointerEventData& e) override { Follow(e); }
  void OnPointerMove(const PointerEventData& e) override { Follow(e); }
  // Keeps drags that start on the slider from scrolling a list around it.
  bool HandlesDrag() const override { return true; }
  bool AcceptsPointer() const override { return interactable && is_active_and_enabled(); }

  Status Configure(FieldReader& r);
  const char* TypeName() const override { return "Slider"; }

 protected:
  void Start() override { Place(); }

 private:
  void Follow(const PointerEventData& e);
  void Place();

  float value_ = 0;
  std::function<void()> template_on_value_changed_;
};

}  // namespace pw
