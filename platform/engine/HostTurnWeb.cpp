#include <emscripten.h>

#include "platform/engine/HostTurn.h"

namespace pw {

void HostTurn() { emscripten_sleep(0); }

}  // namespace pw
