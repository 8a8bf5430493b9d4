/*
 * Connects the widget type names used in templates to the code that builds the components. Most
 * types are registered by class alone; PointerEvents has its own maker, which reads one optional
 * callback per event and wraps it to fit the handler type.
 */
#include "platform/widgets/WidgetComponents.h"

#include "platform/input/PointerEvents.h"
#include "platform/screen/ComponentFactory.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Dropdown.h"
#include "platform/widgets/InputField.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Scrollbar.h"
#include "platform/widgets/Slider.h"

namespace pw {
namespace {

// Template callbacks take no arguments; the event data stays with code-bound handlers.
Result<std::unique_ptr<Component>> MakePointerEvents(FieldReader& r) {
  // An unknown key fails the whole component, and the unfinished object is freed on that return.
  auto events = std::make_unique<PointerEvents>();
  static const char* const kKeys[] = {"onDown",    "onUp",    "onClick", "onDragBegin", "onDrag",
                                      "onDragEnd", "onEnter", "onExit",  "onScroll"};
  if (Status st = r.OnlyKnown({"onDown", "onUp", "onClick", "onDragBegin", "onDrag", "onDragEnd",
                               "onEnter", "onExit", "onScroll"});
      !st)
    return st.error();
  // Must stay in the same order as kKeys: the loop pairs key and slot by index, so a swap would
  // bind a callback to the wrong event.
  PointerEvents::Handler* slots[] = {&events->on_down,       &events->on_up,   &events->on_click,
                                     &events->on_drag_begin, &events->on_drag, &events->on_drag_end,
                                     &events->on_enter,      &events->on_exit, &events->on_scroll};
  for (int i = 0; i < 9; ++i) {
    // A key that is absent leaves its slot untouched.
    if (!r.Has(kKeys[i])) continue;
    // Shared, so the wrapper and its copies call the same function object that r.Callback receives
    // by reference below.
    auto plain = std::make_shared<std::function<void()>>();
    if (Status st = r.Callback(kKeys[i], *plain); !st) return st.error();
    *slots[i] = [plain](const PointerEventData&) {
      if (*plain) (*plain)();
    };
  }
  return std::unique_ptr<Component>(std::move(events));
}

}  // namespace

void RegisterWidgetComponents(ComponentFactory& factory) {
  factory.Register<Button>("Button", {"pressedSprite"});
  factory.Register<ScrollView>("ScrollView");
  factory.Register<Scrollbar>("Scrollbar");
  factory.Register<ListView>("ListView");
  factory.Register<InputField>("InputField");
  factory.Register<Slider>("Slider");
  factory.Register<Dropdown>("Dropdown");
  factory.Register({"PointerEvents", MakePointerEvents, {}});
}

}  // namespace pw
