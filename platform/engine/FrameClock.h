#pragma once
// Measures frame durations (or hands out a fixed step) and holds the loop to a target rate.

#include <cstdint>

namespace pw {

class FrameClock {
 public:
  // Longest frame the clocks will see: after a stall, time jumps at most this far.
  static constexpr double kMaxDelta = 0.1;

  explicit FrameClock(double fixed_step = 0);
  // Seconds since the previous call (the fixed step when one is set).
  double Tick();
  // Sleeps what is left of the frame at `frames_per_second` (no-op for 0 or a fixed step).
  void WaitForNextFrame(int frames_per_second);
  void set_fixed_step(double step) { fixed_step_ = step; }
  double fixed_step() const { return fixed_step_; }

 private:
  double fixed_step_;
  std::uint64_t last_ = 0;
  std::uint64_t frame_start_ = 0;
};

}  // namespace pw
