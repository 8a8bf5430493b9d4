#pragma once
// What the video of a movie hears: for each movie frame its voice, as mono PCM samples and
// their rate. A frame without an entry, or with no samples, is silent. The voices' own storage
// (recording, the files beside the movie's record) hands them over in this shape.

#include <cstdint>
#include <vector>

namespace pennywhim {

struct FrameSound {
  std::vector<std::int16_t> samples;
  int sample_rate = 0;

  bool empty() const { return samples.empty() || sample_rate <= 0; }
  double seconds() const {
    return empty() ? 0.0 : static_cast<double>(samples.size()) / sample_rate;
  }
};

// One per movie frame, in order.
using MovieSoundTrack = std::vector<FrameSound>;

}  // namespace pennywhim
