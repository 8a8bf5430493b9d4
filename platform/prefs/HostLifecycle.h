#pragma once
// Where the host shows the app's coming and going through window events rather than the app
// events of a phone: a browser tab hidden is the app sent to the background.

#include <cstdint>
#include <optional>

#include "platform/prefs/Lifecycle.h"

namespace pw {

// The lifecycle meaning of a window event (SDL_WINDOWEVENT_*) on this host, or nothing.
std::optional<LifecycleEvent> HostWindowLifecycle(std::uint8_t window_event);

}  // namespace pw
