#pragma once
// The simplest pointer target: a click (press and release over the same node) calls `on_click`
// and the OnClick hook. Templates bind "onClick" by name. Needs a graphic that accepts hits on its
// node or below it (an Image does by default).

#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/input/PointerTarget.h"

namespace pw {

class Clickable : public Behaviour, public PointerTarget {
 public:
  std::function<void()> on_click;
  bool interactable = true;

  // Sets on_click so that it goes quiet once `listener` is destroyed.
  void SetOnClick(const Trackable& listener, std::function<void()> callback);

  void OnPointerClick(const PointerEventData& e) override;
  bool AcceptsPointer() const override { return interactable && is_active_and_enabled(); }
  const char* TypeName() const override { return "Clickable"; }

 protected:
  virtual void OnClick() {}
};

}  // namespace pw
