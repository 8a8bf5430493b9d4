#pragma once
// Pointer events of a node as callbacks, for controllers that wire behaviour to a node from code
// or templates: down, up, click, drag begin, drag, drag end, enter, exit and scroll. A drag
// reaches it only when one of the drag callbacks is set, so an item without them inside a
// scroll view leaves the drag to the scroll view.

#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/input/PointerTarget.h"

namespace pw {

class PointerEvents : public Behaviour, public PointerTarget {
 public:
  using Handler = std::function<void(const PointerEventData&)>;
  Handler on_down, on_up, on_click, on_drag_begin, on_drag, on_drag_end, on_enter, on_exit,
      on_scroll;

  // Sets a handler that goes quiet once `listener` is destroyed.
  static Handler Bound(const Trackable& listener, Handler handler);

  void OnPointerDown(const PointerEventData& e) override { Fire(on_down, e); }
  void OnPointerUp(const PointerEventData& e) override { Fire(on_up, e); }
  void OnPointerClick(const PointerEventData& e) override { Fire(on_click, e); }
  void OnPointerEnter(const PointerEventData& e) override { Fire(on_enter, e); }
  void OnPointerExit(const PointerEventData& e) override { Fire(on_exit, e); }
  bool HandlesDrag() const override { return on_drag_begin || on_drag || on_drag_end; }
  void OnDragBegin(const PointerEventData& e) override { Fire(on_drag_begin, e); }
  void OnDrag(const PointerEventData& e) override { Fire(on_drag, e); }
  void OnDragEnd(const PointerEventData& e) override { Fire(on_drag_end, e); }
  bool HandlesScroll() const override { return static_cast<bool>(on_scroll); }
  void OnScroll(const PointerEventData& e) override { Fire(on_scroll, e); }
  bool AcceptsPointer() const override { return is_active_and_enabled(); }
  const char* TypeName() const override { return "PointerEvents"; }

 private:
  void Fire(const Handler& handler, const PointerEventData& e) {
    if (!handler || !AcceptsPointer()) return;
    Handler copy = handler;  // the handler may replace itself
    copy(e);
  }
};

inline PointerEvents::Handler PointerEvents::Bound(const Trackable& listener, Handler handler) {
  std::weak_ptr<bool> alive = listener.alive_token();
  return [alive, handler = std::move(handler)](const PointerEventData& e) {
    auto flag = alive.lock();
    if (flag && *flag) handler(e);
  };
}

}  // namespace pw
