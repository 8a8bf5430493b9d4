#pragma once
// Measures frame durations (or hands out a fixed step) and holds the loop to a target rate.

#include <algorithm>
#include <cstdint>

namespace pw {

class FrameClock {
 public:
  // Longest frame the clocks will see: after a stall, time jumps at most this far.
  static constexpr double kMaxDelta = 0.1;

  explicit FrameClock(double fixed_step = 0);
  // Seconds since the previous call (the fixed step when one is set).
  double Tick();
  // Sleeps what is left of the frame at `frames_per_second` (no-op for 0, or for a fixed step
  // that is not paced).
  void WaitForNextFrame(int frames_per_second);
  void set_fixed_step(double step) { fixed_step_ = step; }
  // A paced fixed step never runs ahead of the wall clock: the n-th step ends no earlier than n
  // steps after the first. Runs that hear or record real sound (SDL's disk audio driver, which
  // keeps real time) stay repeatable in app time and never outrun the sound.
  void set_paced(bool paced) { paced_ = paced; }
  bool paced() const { return paced_; }
  // The loop slept up to `seconds` on purpose: the next Tick may report that long a frame, so
  // timers keep to the wall clock across the sleep.
  void AllowDelta(double seconds) { allowed_delta_ = std::max(allowed_delta_, seconds); }
  double fixed_step() const { return fixed_step_; }

 private:
  double fixed_step_;
  bool paced_ = false;
  std::uint64_t paced_origin_ = 0;
  std::uint64_t paced_steps_ = 0;
  double allowed_delta_ = 0;
  std::uint64_t last_ = 0;
  std::uint64_t frame_start_ = 0;
};

}  // namespace pw
