#pragma once
// Gives the host a turn at the end of every frame. A desktop program owns its loop; a page must
// hand the browser its event loop back each frame, or nothing it draws is shown, no touch
// arrives and no worker starts. CMake picks HostTurnDesktop.cpp or HostTurnWeb.cpp (which
// returns on the browser's next turn, by emscripten's Asyncify).

namespace pw {

void HostTurn();

}  // namespace pw
