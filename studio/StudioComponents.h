#pragma once
// The studio's component types, by the names its layouts use.

namespace pw {
class ComponentFactory;
}

namespace pennywhim {

void RegisterStudioComponents(pw::ComponentFactory& factory);

}  // namespace pennywhim
