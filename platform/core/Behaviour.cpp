/*
 * Passes the enabled switch and the service lookup on to the world of the behaviour's node;
 * without a node or world the switch only stores its flag and the lookup gives null.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Node.h"
#include "platform/core/World.h"

namespace pw {

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (node() && node()->world()) node()->world()->SyncBehaviours(*node());
}

Services* Behaviour::services() const {
  return node() && node()->world() ? node()->world()->services() : nullptr;
}

}  // namespace pw
