#include <SDL.h>

#include "platform/prefs/HostLifecycle.h"

namespace pw {

// SDL tells the page's visibility as the window hidden or shown. A hidden tab may be frozen or
// discarded by the browser without another word, as a phone ends a backgrounded app.
std::optional<LifecycleEvent> HostWindowLifecycle(std::uint8_t window_event) {
  if (window_event == SDL_WINDOWEVENT_HIDDEN) return LifecycleEvent::kDidEnterBackground;
  if (window_event == SDL_WINDOWEVENT_SHOWN) return LifecycleEvent::kWillEnterForeground;
  return std::nullopt;
}

}  // namespace pw
