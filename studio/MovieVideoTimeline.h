#pragma once
// What a movie becomes as a video: the frames in order at a constant frame rate, each held for
// the auto-advance time (3 s when auto-advance is off, as in the GIF) or for its voice when that
// is longer, the voice starting as the frame is built. The curtain moves as the player moves it:
// it opens over the first frame, closes and opens at every change when the fade is on, and closes
// over the last frame at the end (the player's end always fades). A fade lasts the player's
// interval, one curtain step per video frame.

#include <cstdint>
#include <vector>

#include "studio/MoviePlayer.h"

namespace pennywhim {

// A run of identical video frames: movie frame `frame` under the curtain at `curtain`.
struct VideoShot {
  int frame = 0;
  float curtain = 0;
  int count = 1;
  bool operator==(const VideoShot&) const = default;
};

struct VideoTimeline {
  std::vector<VideoShot> shots;
  // The video frame at which each movie frame is built (and its voice starts).
  std::vector<std::int64_t> starts;
  std::int64_t total_frames = 0;
  int fps = 0;

  double seconds() const { return fps > 0 ? static_cast<double>(total_frames) / fps : 0.0; }
  bool has_curtain() const;
};

// Seconds frame is held for a setting and its voice's length (0: none).
double VideoHoldSeconds(int auto_step, double voice_seconds);

// Empty without frames; `voice_seconds` may be shorter than the movie (the rest silent).
VideoTimeline MovieVideoTimeline(int frame_count, const PlaybackSettings& settings,
                                 const std::vector<double>& voice_seconds, int fps);

}  // namespace pennywhim
