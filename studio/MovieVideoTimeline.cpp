/*
 * Turns frame count, settings and voice lengths into runs of video frames that share one curtain
 * value. A movie frame gives its opening steps, then a clear stretch for the rest of its hold,
 * then its closing steps, which are added after the hold.
 */
#include "studio/MovieVideoTimeline.h"

#include <algorithm>
#include <cmath>

#include "studio/MovieGifTimeline.h"

namespace pennywhim {

bool VideoTimeline::has_curtain() const {
  return std::any_of(shots.begin(), shots.end(), [](const VideoShot& s) { return s.curtain > 0; });
}

double VideoHoldSeconds(int auto_step, double voice_seconds) {
  double seconds = MoviePlayer::AutoSeconds(auto_step);
  // Auto-advance off gives no positive time, so the GIF's hold stands in before the voice can
  // lengthen it.
  if (seconds <= 0) seconds = kGifHoldSecondsWithoutAuto;
  return std::max(seconds, voice_seconds);
}

VideoTimeline MovieVideoTimeline(int frame_count, const PlaybackSettings& settings,
                                 const std::vector<double>& voice_seconds, int fps) {
  VideoTimeline t;
  t.fps = fps;
  if (frame_count <= 0 || fps <= 0) return t;
  const int steps = std::max(1, static_cast<int>(std::lround(MoviePlayer::kInterval * fps)));
  auto add = [&t](int frame, float curtain, int count) {
    if (count <= 0) return;
    t.shots.push_back({frame, curtain, count});
    t.total_frames += count;
  };
  for (int f = 0; f < frame_count; ++f) {
    const double voice =
        f < static_cast<int>(voice_seconds.size()) ? voice_seconds[static_cast<std::size_t>(f)] : 0;
    // The wait runs from the build, under the opening curtain too; a voice is never cut.
    const int hold = std::max(
        1, static_cast<int>(std::ceil(VideoHoldSeconds(settings.auto_step, voice) * fps - 1e-9)));
    // Taken before the opening steps, so the voice starts under the curtain.
    t.starts.push_back(t.total_frames);
    int shown = 0;
    if (f == 0 || settings.fade) {
      // Stopping at hold - 1 leaves at least one clear frame. With 4 steps and a hold of 90: 3
      // opening, 87 clear, 4 closing, so the next frame starts 94 later.
      for (int k = 1; k < steps && shown < hold - 1; ++k, ++shown)
        add(f, 1.0f - static_cast<float>(k) / static_cast<float>(steps), 1);
    }
    add(f, 0, hold - shown);
    if (settings.fade || f == frame_count - 1) {
      for (int k = 1; k <= steps; ++k) add(f, static_cast<float>(k) / static_cast<float>(steps), 1);
    }
  }
  return t;
}

}  // namespace pennywhim
