/*
 * Builds the shot list in one pass: each movie frame gives one held shot and, when fading, a run
 * of short curtain shots leading to the next frame.
 */
#include "studio/MovieGifTimeline.h"

#include <cmath>

namespace pennywhim {

namespace {

constexpr float kCurtainSteps[] = {0.5f, 1.0f};  // closing; opening runs them back down

}  // namespace

int GifHoldDelay(int auto_step) {
  double seconds = MoviePlayer::AutoSeconds(auto_step);
  if (seconds <= 0) seconds = kGifHoldSecondsWithoutAuto;
  return static_cast<int>(std::lround(seconds * 100));
}

std::vector<GifShot> MovieGifTimeline(int frame_count, const PlaybackSettings& settings) {
  std::vector<GifShot> shots;
  if (frame_count <= 0) return shots;
  const int hold = GifHoldDelay(settings.auto_step);
  const bool fade = settings.fade && frame_count > 1;
  // The player's curtain closes and opens in kInterval each; the steps share that time.
  const int steps = 2 * static_cast<int>(std::size(kCurtainSteps)) - 1;
  // Two steps up and one back make 3, sharing 40 hundredths: each gets 13, so a fade lasts 39.
  const int step_delay =
      static_cast<int>(std::lround(2 * MoviePlayer::kInterval * 100 / static_cast<float>(steps)));
  for (int f = 0; f < frame_count; ++f) {
    shots.push_back({f, 0, hold});
    if (!fade) continue;
    const int next = (f + 1) % frame_count;
    for (float c : kCurtainSteps) shots.push_back({c < 1 ? f : next, c, step_delay});
    // Starts below the last step so the closed curtain is not shown twice: 0.5, 1, then 0.5.
    for (int i = static_cast<int>(std::size(kCurtainSteps)) - 2; i >= 0; --i)
      shots.push_back({next, kCurtainSteps[i], step_delay});
  }
  return shots;
}

}  // namespace pennywhim
