#include "app/WorkScreens.h"

#include "avatar/AvatarDialogComponents.h"
#include "avatar/AvatarScreen.h"
#include "platform/engine/Engine.h"

// Each work-screen module adds its registration here, in the order of the modules.

namespace pennywhim {

void InstallWorkScreens(pw::Engine& engine, const AppServices& services) {
  InstallAvatarScreen(engine, services);
  RegisterAvatarDialog(engine.components());
}

}  // namespace pennywhim
