#pragma once
// What happens to the app as a whole, in words the services understand; the event adapter turns
// the system's events into these.

#include <optional>

union SDL_Event;

namespace pw {

enum class LifecycleEvent {
  kWillEnterBackground,
  kDidEnterBackground,
  kWillEnterForeground,
  kDidEnterForeground,
  kFocusLost,
  kFocusGained,
  kTerminating,
  kQuit,
};

// The lifecycle meaning of an SDL event, or nothing for every other event.
std::optional<LifecycleEvent> LifecycleEventFromSdl(const SDL_Event& event);

// Whether the app may be killed without another chance to save after this event.
constexpr bool ShouldPersistOn(LifecycleEvent event) {
  switch (event) {
    case LifecycleEvent::kWillEnterBackground:
    case LifecycleEvent::kDidEnterBackground:
    case LifecycleEvent::kFocusLost:
    case LifecycleEvent::kTerminating:
    case LifecycleEvent::kQuit:
      return true;
    default:
      return false;
  }
}

}  // namespace pw
