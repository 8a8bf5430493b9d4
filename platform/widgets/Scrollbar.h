#pragma once
// A scroll bar: a handle (a child node) sliding along this node's rectangle. `value` 0..1 is the
// handle's place (left to right, or bottom to top), `size` 0..1 its length as a share of the bar.
// Dragging the handle, or pressing the bar beside it, changes the value and reports it.

#include <functional>

#include "platform/base/Result.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Trackable.h"
#include "platform/input/PointerTarget.h"

namespace pw {

class FieldReader;

class Scrollbar : public Behaviour, public PointerTarget {
 public:
  NodeRef handle;
  bool vertical = true;
  // The handle is never shorter than this (canvas units), however long the content: a long list
  // still shows a handle a finger can find. 0: exactly `size` of the bar.
  float min_handle_length = 0;
  std::function<void(float)> on_value_changed;

  float value() const { return value_; }
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  float size() const { return size_; }
  // The share of the bar the handle covers as drawn (size, or more for the minimum length).
  float handle_share() const;
  void SetSize(float size);

  void OnPointerDown(const PointerEventData& e) override;
  bool HandlesDrag() const override { return true; }
  void OnDragBegin(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  bool AcceptsPointer() const override { return is_active_and_enabled(); }

  Status Configure(FieldReader& r);
  const char* TypeName() const override { return "Scrollbar"; }

 protected:
  void Start() override { Place(); }

 private:
  void Place();
  float AlongBar(Vec2 world) const;  // 0..1 along the bar

  float value_ = 0;
  float size_ = 0.2f;
  float grab_ = 0;  // where along the handle it was grabbed, as a share of the bar
};

}  // namespace pw
