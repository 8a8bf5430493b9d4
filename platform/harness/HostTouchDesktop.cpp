/*
 * Ignores its arguments and reports that no host took the touch.
 */
#include "platform/harness/HostTouch.h"

namespace pw {

bool HostTouch(PointerPhase, Vec2) { return false; }

}  // namespace pw
