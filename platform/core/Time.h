#pragma once
// The two clocks of a frame: unscaled (real seconds) and scaled (times `time_scale`, which the app
// may set to 0 to pause game time while windows keep animating on unscaled time).

#include <cstdint>

namespace pw {

class Time {
 public:
  void Advance(double real_seconds) {
    unscaled_delta_ = real_seconds;
    delta_ = real_seconds * time_scale_;
    unscaled_time_ += unscaled_delta_;
    time_ += delta_;
    ++frame_count_;
  }

  double delta() const { return delta_; }
  double unscaled_delta() const { return unscaled_delta_; }
  double time() const { return time_; }
  double unscaled_time() const { return unscaled_time_; }
  std::int64_t frame_count() const { return frame_count_; }
  double time_scale() const { return time_scale_; }
  void set_time_scale(double scale) { time_scale_ = scale < 0 ? 0 : scale; }

 private:
  double time_scale_ = 1;
  double delta_ = 0;
  double unscaled_delta_ = 0;
  double time_ = 0;
  double unscaled_time_ = 0;
  std::int64_t frame_count_ = 0;
};

}  // namespace pw
