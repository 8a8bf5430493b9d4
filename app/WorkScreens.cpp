#include "app/WorkScreens.h"

#include "avatar/AvatarDialogComponents.h"
#include "platform/engine/Engine.h"

// Each work-screen module adds its registration here, in the order of the modules.

namespace pennywhim {

void InstallWorkScreens(pw::Engine& engine, const AppServices& services) {
  (void)services;
  RegisterAvatarDialog(engine.components());
}

}  // namespace pennywhim
