#pragma once
// Clips what is drawn below its node, and the touches that reach it, to the node's rectangle
// (a scroll view's viewport, a drop-down's list). Masks inside masks clip to the overlap.

#include "platform/core/Component.h"

namespace pw {

class RectMask : public Component {};

}  // namespace pw
