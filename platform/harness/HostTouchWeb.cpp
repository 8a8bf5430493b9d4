#include <emscripten.h>

#include "platform/harness/HostTouch.h"

// window.pwTouch(phase, x, y) is the test runner's: it sends the touch through the DevTools
// protocol and resolves once the page has had it. x and y are the canvas's pixels.
EM_JS(int, pw_host_touch_start, (int phase, double x, double y), {
  if (!globalThis.window || !window.pwTouch) return 0;
  Module.pwTouchDone = 0;
  const canvas = Module.canvas;
  const box = canvas.getBoundingClientRect();
  const cssX = box.left + x * box.width / canvas.width;
  const cssY = box.top + y * box.height / canvas.height;
  window.pwTouch([ 'down', 'up', 'move' ][phase] || 'move', cssX, cssY)
      .then(
          function() { Module.pwTouchDone = 1; }, function() { Module.pwTouchDone = 2; });
  return 1;
});
EM_JS(int, pw_host_touch_done, (), { return Module.pwTouchDone | 0; });

namespace pw {

bool HostTouch(PointerPhase phase, Vec2 at) {
  const int code = phase == PointerPhase::Down ? 0 : phase == PointerPhase::Up ? 1 : 2;
  if (!pw_host_touch_start(code, at.x, at.y)) return false;
  while (pw_host_touch_done() == 0) emscripten_sleep(1);
  return pw_host_touch_done() == 1;
}

}  // namespace pw
