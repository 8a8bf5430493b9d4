#include <emscripten.h>

#include "platform/audio/DeviceClose.h"

namespace pw {

void DetachAudioCallbacks() {
  // The same as SDL's web backend already does for the capture node when it closes.
  MAIN_THREAD_EM_ASM({
    const sdl = Module['SDL2'];
    if (sdl && sdl.audio && sdl.audio.scriptProcessorNode) {
      sdl.audio.scriptProcessorNode.onaudioprocess = function(event){};
    }
  });
}

}  // namespace pw
