#pragma once
// A push button: while a finger holds it the node shrinks a little and its Image darkens (or shows
// the pressed sprite), so a child sees the press took; a click calls `on_click` (public listeners)
// and OnClick (subclasses). Not interactable: it takes no touches and shows the disabled tint.

#include <functional>
#include <memory>
#include <optional>

#include "platform/base/Result.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/core/Geometry.h"
#include "platform/core/Sprite.h"
#include "platform/input/PointerTarget.h"

namespace pw {

class Image;
class FieldReader;

class Button : public Behaviour, public PointerTarget {
 public:
  std::function<void()> on_click;
  std::shared_ptr<const Sprite> pressed_sprite;  // none: keep the sprite
  Color pressed_color{0.78f, 0.78f, 0.78f, 1};   // multiplied into the normal colour
  Color disabled_color{0.78f, 0.78f, 0.78f, 0.5f};
  float pressed_scale = 0.92f;  // of the node's own scale while held; 1 keeps the size

  void SetOnClick(const Trackable& listener, std::function<void()> callback);
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  bool pressed() const { return pressed_; }
  // What a click does, callable without a pointer.
  void Click();

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;
  bool AcceptsPointer() const override { return interactable_ && is_active_and_enabled(); }

  Status Configure(FieldReader& r);
  const char* TypeName() const override { return "Button"; }

 protected:
  virtual void OnClick() {}
  void Start() override;
  void OnDisable() override;

 private:
  void ApplyLook();
  void ApplyScale();
  Image* image() const;

  bool interactable_ = true;
  bool pressed_ = false;
  bool captured_ = false;
  std::shared_ptr<const Sprite> normal_sprite_;
  std::shared_ptr<const Sprite> shown_sprite_;  // what ApplyLook put on the image last
  Color normal_color_;
  Color applied_color_;  // the colour ApplyLook put on the image last
  Vec3 normal_scale_{1, 1, 1};
  bool scaled_ = false;  // the node wears the pressed scale now
};

}  // namespace pw
