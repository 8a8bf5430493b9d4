#pragma once
// Puts the avatar maker on an engine: its controller and the picker grid's component types, by
// the names the "05.Avatar" layout uses.

namespace pw {
class Engine;
}

namespace pennywhim {

struct AppServices;

void InstallAvatarScreen(pw::Engine& engine, const AppServices& services);

}  // namespace pennywhim
