#pragma once
// The picker grid's component types, by the names the templates use.

namespace pw {
class ComponentFactory;
}

namespace pennywhim {

// "ScrollerController", "ButtonView", "ButtonItem".
void RegisterCatalogComponents(pw::ComponentFactory& factory);

}  // namespace pennywhim
