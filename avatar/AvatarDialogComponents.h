#pragma once
// Registers the avatar screen's dialog type for templates ("AInfoController").

namespace pw {
class ComponentFactory;
}

namespace pennywhim {

void RegisterAvatarDialog(pw::ComponentFactory& factory);

}  // namespace pennywhim
