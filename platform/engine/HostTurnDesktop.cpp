#include "platform/engine/HostTurn.h"

namespace pw {

void HostTurn() {}

}  // namespace pw
