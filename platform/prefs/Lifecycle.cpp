/*
 * Sorts SDL's app, quit and window events into lifecycle events. Focus changes mean the same on
 * each host and are settled here; the remaining window events go to HostWindowLifecycle, whose
 * answer depends on the host the program is built for.
 */
#include "platform/prefs/Lifecycle.h"

#include <SDL.h>

#include "platform/prefs/HostLifecycle.h"

namespace pw {

std::optional<LifecycleEvent> LifecycleEventFromSdl(const SDL_Event& event) {
  switch (event.type) {
    case SDL_APP_WILLENTERBACKGROUND:
      return LifecycleEvent::kWillEnterBackground;
    case SDL_APP_DIDENTERBACKGROUND:
      return LifecycleEvent::kDidEnterBackground;
    case SDL_APP_WILLENTERFOREGROUND:
      return LifecycleEvent::kWillEnterForeground;
    case SDL_APP_DIDENTERFOREGROUND:
      return LifecycleEvent::kDidEnterForeground;
    case SDL_APP_TERMINATING:
      return LifecycleEvent::kTerminating;
    case SDL_QUIT:
      return LifecycleEvent::kQuit;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) return LifecycleEvent::kFocusLost;
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) return LifecycleEvent::kFocusGained;
      // An empty answer from the host is passed on as it is, so such a window event counts as no
      // lifecycle change.
      return HostWindowLifecycle(event.window.event);
    default:
      return std::nullopt;
  }
}

}  // namespace pw
