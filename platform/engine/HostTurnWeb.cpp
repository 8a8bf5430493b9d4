#include <emscripten.h>

#include "platform/engine/HostTurn.h"
#include "platform/share/HandOff.h"
#include "platform/storage/Durable.h"

namespace pw {

void HostTurn() {
  // Builds without Asyncify (the unit tests under Node) own their loop, as on the desktop.
  if (!emscripten_has_asyncify()) return;
  // What was written before this frame's end reaches IndexedDB before the next frame begins.
  while (ServeDurableWrites()) emscripten_sleep(1);
  ServeHandOffs();
  emscripten_sleep(0);
}

}  // namespace pw
