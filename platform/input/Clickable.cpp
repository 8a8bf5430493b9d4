#include "platform/input/Clickable.h"

namespace pw {

void Clickable::OnPointerClick(const PointerEventData& e) {
  if (!AcceptsPointer()) return;
  OnClick();
  if (on_click) {
    auto callback = on_click;  // the handler may replace on_click
    callback();
  }
}

}  // namespace pw
