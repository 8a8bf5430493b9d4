#include "platform/engine/FrameClock.h"

#include <SDL.h>

#include <algorithm>

namespace pw {

FrameClock::FrameClock(double fixed_step) : fixed_step_(fixed_step) {}

double FrameClock::Tick() {
  const std::uint64_t now = SDL_GetPerformanceCounter();
  frame_start_ = now;
  if (fixed_step_ > 0) return fixed_step_;
  if (last_ == 0) {
    last_ = now;
    return 1.0 / 60;
  }
  double dt = static_cast<double>(now - last_) / static_cast<double>(SDL_GetPerformanceFrequency());
  last_ = now;
  // An allowance lifts the cap for one measured frame: 0.25 s allowed gives 0.35, then the next
  // Tick is back to 0.1.
  const double limit = std::max(kMaxDelta, allowed_delta_ + kMaxDelta);
  allowed_delta_ = 0;
  return std::clamp(dt, 0.0, limit);
}

void FrameClock::WaitForNextFrame(int frames_per_second) {
  if (fixed_step_ > 0 && paced_) {
    // Against the first step's start, not each frame's: rounding of one sleep is not carried
    // into the next, and a slow frame is not made up by running ahead afterwards.
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    if (paced_origin_ == 0) paced_origin_ = frame_start_;
    ++paced_steps_;
    const double due = static_cast<double>(paced_steps_) * fixed_step_;
    for (;;) {
      const double now = static_cast<double>(SDL_GetPerformanceCounter() - paced_origin_) / freq;
      if (now >= due) break;
      SDL_Delay(static_cast<Uint32>(std::max(1.0, (due - now) * 1000)));
    }
    return;
  }
  if (frames_per_second <= 0 || fixed_step_ > 0) return;
  const double frame = 1.0 / frames_per_second;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  double spent = static_cast<double>(SDL_GetPerformanceCounter() - frame_start_) / freq;
  if (spent < frame) SDL_Delay(static_cast<Uint32>((frame - spent) * 1000));
}

}  // namespace pw
