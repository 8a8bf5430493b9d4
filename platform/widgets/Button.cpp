#include "platform/widgets/Button.h"

#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/screen/FieldReader.h"
#include "platform/widgets/WidgetUtil.h"

namespace pw {

Image* Button::image() const { return node() ? node()->GetComponent<Image>() : nullptr; }

void Button::SetOnClick(const Trackable& listener, std::function<void()> callback) {
  on_click = widgets::Bind<>(listener, std::move(callback));
}

void Button::Start() { ApplyLook(); }

void Button::SetInteractable(bool on) {
  interactable_ = on;
  if (!on) pressed_ = false;
  ApplyLook();
}

void Button::OnDisable() {
  pressed_ = false;
  ApplyLook();
}

void Button::ApplyLook() {
  ApplyScale();
  Image* img = image();
  if (!img) return;
  // A look set by others since the button last set one (a toggle showing on or off) is the
  // normal look from now on, which a press, a switch-off or a hide must not put back.
  if (!captured_ || img->sprite != shown_sprite_) normal_sprite_ = img->sprite;
  if (!captured_ || img->color != applied_color_) normal_color_ = img->color;
  captured_ = true;
  img->sprite = pressed_ && pressed_sprite ? pressed_sprite : normal_sprite_;
  shown_sprite_ = img->sprite;
  img->color = !interactable_ ? normal_color_ * disabled_color
               : pressed_     ? normal_color_ * pressed_color
                              : normal_color_;
  applied_color_ = img->color;
}

void Button::ApplyScale() {
  Node* n = node();
  if (!n) return;
  const bool want = pressed_ && interactable_ && pressed_scale != 1;
  if (want == scaled_) return;
  if (want) {
    // The size at the press is the one to return to: a tween may have set it since the last one.
    normal_scale_ = n->scale();
    n->set_scale(
        {normal_scale_.x * pressed_scale, normal_scale_.y * pressed_scale, normal_scale_.z});
  } else {
    n->set_scale(normal_scale_);
  }
  scaled_ = want;
}

void Button::OnPointerDown(const PointerEventData&) {
  pressed_ = true;
  ApplyLook();
}

void Button::OnPointerUp(const PointerEventData&) {
  pressed_ = false;
  ApplyLook();
}

void Button::OnPointerClick(const PointerEventData&) {
  if (AcceptsPointer()) Click();
}

void Button::Click() {
  OnClick();
  widgets::Fire(on_click);
}

Status Button::Configure(FieldReader& r) {
  if (Status st = r.OnlyKnown({"onClick", "interactable", "pressedSprite", "pressedColor",
                               "disabledColor", "pressedScale"});
      !st)
    return st;
  if (Status st = r.Callback("onClick", on_click); !st) return st;
  if (Status st = r.Bool("interactable", interactable_); !st) return st;
  if (Status st = r.Sprite("pressedSprite", pressed_sprite); !st) return st;
  if (Status st = r.Colour("pressedColor", pressed_color); !st) return st;
  if (Status st = r.Float("pressedScale", pressed_scale); !st) return st;
  if (!(pressed_scale > 0 && pressed_scale <= 2)) pressed_scale = 1;  // nonsense: keep the size
  return r.Colour("disabledColor", disabled_color);
}

}  // namespace pw
