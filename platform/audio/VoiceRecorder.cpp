/*
 * Gathers one recording from the capture source, frame by frame, up to a fixed number of samples.
 * Reaching the limit closes the microphone but keeps the samples until Finish takes them or Cancel
 * drops them.
 */
#include "platform/audio/VoiceRecorder.h"

#include <algorithm>
#include <cstdlib>

namespace pw {

Status VoiceRecorder::Begin() {
  Cancel();
  if (Status s = capture_.Start(sample_rate_); !s) return s;
  samples_.reserve(max_samples_);
  recording_ = true;
  return Status::Ok();
}

void VoiceRecorder::Update() {
  if (!recording_) return;
  incoming_.clear();
  capture_.Drain(incoming_);
  if (!incoming_.empty()) {
    int peak = 0;
    // Widened to int so that -32768 gives a peak of 32768, which makes level_ exactly 1.
    for (std::int16_t s : incoming_) peak = std::max(peak, std::abs(static_cast<int>(s)));
    level_ = static_cast<float>(peak) / 32768.0f;
  }
  const std::size_t room = max_samples_ - samples_.size();
  const std::size_t take = std::min(room, incoming_.size());
  samples_.insert(samples_.end(), incoming_.begin(), incoming_.begin() + static_cast<long>(take));
  if (samples_.size() >= max_samples_) {
    reached_limit_ = true;
    recording_ = false;
    capture_.Stop();
  }
}

std::vector<std::int16_t> VoiceRecorder::Finish() {
  if (recording_) {
    // One last drain, because stopping the capture drops whatever is still queued.
    Update();
    capture_.Stop();
  }
  recording_ = false;
  level_ = 0.0f;
  reached_limit_ = false;
  std::vector<std::int16_t> out;
  out.swap(samples_);
  return out;
}

void VoiceRecorder::Cancel() {
  if (recording_) capture_.Stop();
  recording_ = false;
  reached_limit_ = false;
  level_ = 0.0f;
  samples_.clear();
}

}  // namespace pw
