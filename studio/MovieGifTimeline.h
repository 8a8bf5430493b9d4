#pragma once
// What a movie becomes as one looping GIF: the pictures in order with how long each stays. A
// frame is held for the auto-advance time (3 s when auto-advance is off) as a single GIF frame
// with that delay. With the fade on, every change of frame, the loop's return to the first frame
// too, is the player's curtain in a few steps: half closed over the old frame, closed, half open
// over the new one, lasting as long as the player's two fades together.

#include <vector>

#include "studio/MoviePlayer.h"

namespace pennywhim {

struct GifShot {
  int frame = 0;      // the movie frame under the curtain
  float curtain = 0;  // the curtain's opacity over it (1: only the curtain shows)
  int delay = 0;      // hundredths of a second
  bool operator==(const GifShot&) const = default;
};

// The hold of a frame when auto-advance is off: long enough to look at, short enough to loop.
inline constexpr double kGifHoldSecondsWithoutAuto = 3.0;

// Hundredths of a second a frame is held for the setting.
int GifHoldDelay(int auto_step);

// Empty without frames. One frame is one held shot whatever the fade.
std::vector<GifShot> MovieGifTimeline(int frame_count, const PlaybackSettings& settings);

}  // namespace pennywhim
