#include "platform/prefs/HostLifecycle.h"

namespace pw {

// A desktop window hidden or shown is no lifecycle change: the app keeps running there.
std::optional<LifecycleEvent> HostWindowLifecycle(std::uint8_t) { return std::nullopt; }

}  // namespace pw
