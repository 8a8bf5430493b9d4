#pragma once
// A journey's touch, given by the host as a real one where it can: in the browser a test runner
// that listens (tools/web/run-journeys.mjs) sends the touch through the browser's own input, and
// it arrives as SDL finger events like a child's. Elsewhere (the desktop) nothing listens and the
// journey injects the touch into the engine itself. CMake picks HostTouchDesktop.cpp or
// HostTouchWeb.cpp.

#include "platform/core/Geometry.h"
#include "platform/input/InputEvent.h"

namespace pw {

// True once the host has delivered the touch at `at` (renderer pixels, y down); false when no
// host listens.
bool HostTouch(PointerPhase phase, Vec2 at);

}  // namespace pw
