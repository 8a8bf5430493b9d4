#pragma once
// The binary's composition root: the component types of the work screens' modules (avatar,
// scene, library, studio), which sit above the shell and so cannot be registered by it.

namespace pw {
class Engine;
}

namespace pennywhim {

struct AppServices;

void InstallWorkScreens(pw::Engine& engine, const AppServices& services);

}  // namespace pennywhim
