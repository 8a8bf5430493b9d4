#pragma once

namespace pw {
class ComponentFactory;
}

namespace pennywhim {

// The scene library's component types (the save/load window).
void RegisterLibraryComponents(pw::ComponentFactory& factory);

}  // namespace pennywhim
