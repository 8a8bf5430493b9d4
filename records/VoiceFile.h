#pragma once
// A frame's recorded voice as it is kept on disk: a plain RIFF/WAVE file, PCM, 16-bit
// little-endian, one channel (see FORMAT.md, "Voices"). Reading is strict: anything that is not
// exactly that shape, or longer than a frame's voice may be, is refused, and the frame then plays
// silent.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/Result.h"

namespace pennywhim {

// The rate recordings are made at.
constexpr int kVoiceSampleRate = 16000;
// Longest voice one frame may hold.
constexpr int kMaxVoiceSeconds = 15;
// Rates a voice file may declare; others are not ours.
constexpr int kMinVoiceFileRate = 8000;
constexpr int kMaxVoiceFileRate = 48000;
// Largest voice file read at all (the longest voice at the highest rate plus the header).
constexpr std::size_t kMaxVoiceFileBytes =
    44 + static_cast<std::size_t>(kMaxVoiceSeconds) * kMaxVoiceFileRate * 2;

// Mono 16-bit samples and their rate.
struct VoiceSamples {
  std::vector<std::int16_t> samples;
  int sample_rate = kVoiceSampleRate;

  bool empty() const { return samples.empty(); }
  // Length in milliseconds, rounded up so a frame never cuts its voice short.
  std::int64_t DurationMs() const;
};

// The file bytes of a voice. Refused when the voice is empty, longer than kMaxVoiceSeconds or
// its rate is outside the rates a voice file may declare.
pw::Result<std::vector<std::uint8_t>> EncodeVoiceFile(const VoiceSamples& voice);
// The voice in a file's bytes; an error for anything that is not a voice file we wrote.
pw::Result<VoiceSamples> DecodeVoiceFile(std::span<const std::uint8_t> bytes);

}  // namespace pennywhim
