#include <emscripten.h>

#include "platform/engine/HostTurn.h"
#include "platform/storage/Durable.h"

namespace pw {

void HostTurn() {
  // What was written before this frame's end reaches IndexedDB before the next frame begins.
  while (ServeDurableWrites()) emscripten_sleep(1);
  emscripten_sleep(0);
}

}  // namespace pw
