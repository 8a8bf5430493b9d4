/*
 * Runs the OnClick hook and then the `on_click` callback for a click, unless the control refuses
 * input.
 */
#include "platform/input/Clickable.h"

namespace pw {

void Clickable::SetOnClick(const Trackable& listener, std::function<void()> callback) {
  // Held weakly, so a stored callback does not prolong the token's life.
  std::weak_ptr<bool> alive = listener.alive_token();
  on_click = [alive, callback = std::move(callback)] {
    auto flag = alive.lock();
    if (flag && *flag) callback();
  };
}

void Clickable::OnPointerClick(const PointerEventData& e) {
  if (!AcceptsPointer()) return;
  OnClick();
  if (on_click) {
    auto callback = on_click;  // the handler may replace on_click
    callback();
  }
}

}  // namespace pw
