#include "platform/audio/DeviceClose.h"

namespace pw {

// SDL's own audio thread is stopped and joined by the close itself.
void DetachAudioCallbacks() {}

}  // namespace pw
