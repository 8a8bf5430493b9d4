#include "app/WorkScreens.h"

// Each work-screen module adds its registration here, in the order of the modules.

namespace pennywhim {

void InstallWorkScreens(pw::Engine& engine, const AppServices& services) {
  (void)engine;
  (void)services;
}

}  // namespace pennywhim
