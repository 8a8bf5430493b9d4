#pragma once
// What must happen just before the audio device closes, where the platform asks for it.

namespace pw {

// Stops the platform's audio callbacks from reaching the device about to close. In the browser an
// audio event already queued may still be delivered after the device has gone, and SDL's web
// backend leaves the playback node's handler in place, which would then run on freed memory.
void DetachAudioCallbacks();

}  // namespace pw
