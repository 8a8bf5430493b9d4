#pragma once
// One recording from a capture source: collects up to a limit, keeps a level for the meter and
// stops by itself at the limit. Update() runs once a frame on the main thread; it only moves
// samples that have already arrived, so a frame never waits for the microphone.

#include <cstdint>
#include <vector>

#include "platform/audio/VoiceCapture.h"
#include "platform/base/Result.h"

namespace pw {

class VoiceRecorder {
 public:
  VoiceRecorder(VoiceCapture& capture, int sample_rate, int max_seconds)
      : capture_(capture),
        sample_rate_(sample_rate),
        max_samples_(static_cast<std::size_t>(sample_rate) * max_seconds) {}

  // Starts a new recording (what an earlier one held is dropped).
  Status Begin();
  // Collects what arrived; stops at the limit.
  void Update();
  // Stops and hands back the samples (empty when nothing was heard or it never started).
  std::vector<std::int16_t> Finish();
  // Drops the recording.
  void Cancel();

  bool recording() const { return recording_; }
  // Loudness of the latest samples, 0..1 (peak), for the level meter.
  float level() const { return level_; }
  // Whether the limit stopped it (the child is still holding the button).
  bool reached_limit() const { return reached_limit_; }
  std::size_t sample_count() const { return samples_.size(); }
  int sample_rate() const { return sample_rate_; }

 private:
  VoiceCapture& capture_;
  int sample_rate_;
  std::size_t max_samples_;
  std::vector<std::int16_t> samples_;
  std::vector<std::int16_t> incoming_;
  bool recording_ = false;
  bool reached_limit_ = false;
  float level_ = 0.0f;
};

}  // namespace pw
