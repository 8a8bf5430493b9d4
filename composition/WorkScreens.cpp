#include "composition/WorkScreens.h"

#include "avatar/AvatarScreen.h"
#include "library/LibraryComponents.h"
#include "platform/engine/Engine.h"
#include "scene/SceneComponents.h"
#include "studio/StudioComponents.h"

// Each work-screen module adds its registration here, in the order of the modules.

namespace pennywhim {

void InstallWorkScreens(pw::Engine& engine, const AppServices& services) {
  InstallAvatarScreen(engine, services);
  RegisterSceneComponents(engine.components());
  RegisterLibraryComponents(engine.components());
  RegisterStudioComponents(engine.components());
}

}  // namespace pennywhim
