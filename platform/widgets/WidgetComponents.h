#pragma once
// Template names of the widget types and PointerEvents (fields in TEMPLATES.md).

namespace pw {

class ComponentFactory;

// Button, ScrollView, Scrollbar, ListView, InputField, Slider, Dropdown, PointerEvents.
void RegisterWidgetComponents(ComponentFactory& factory);

}  // namespace pw
