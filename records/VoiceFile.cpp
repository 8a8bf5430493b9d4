/*
 * Turns a frame's voice into the bytes of a WAV file and back, in memory and without touching the
 * disk. Both directions share one fixed header layout, so a field changed in the encoder needs the
 * same change at the decoder's offsets. Both also hold to the same rate and length limits, which
 * is why the decoder takes back what the encoder makes.
 */
#include "records/VoiceFile.h"

#include <string>

namespace pennywhim {
namespace {

// 12 bytes for RIFF and WAVE, 24 for the format chunk and 8 for the head of the data chunk; the
// samples follow directly.
constexpr std::size_t kHeaderBytes = 44;

// Shifting puts the low byte first whatever the machine's own byte order: 0x1234 goes out as 34
// 12.
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  PutU16(out, v & 0xffff);
  PutU16(out, v >> 16);
}
// The array type admits four letters plus the closing zero, and that zero is not written.
void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
  out.insert(out.end(), tag, tag + 4);
}
// No bounds check here: the caller must know that at + 1 lies inside the span.
std::uint32_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8;
}
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
  return U16(b, at) | U16(b, at + 2) << 16;
}
bool IsTag(std::span<const std::uint8_t> b, std::size_t at, const char (&tag)[5]) {
  for (std::size_t i = 0; i < 4; ++i) {
    if (b[at + i] != static_cast<std::uint8_t>(tag[i])) return false;
  }
  return true;
}
// Check the rate before calling: a negative one would become a huge limit in the cast.
std::size_t MaxSamples(int rate) { return static_cast<std::size_t>(rate) * kMaxVoiceSeconds; }

}  // namespace

std::int64_t VoiceSamples::DurationMs() const {
  if (sample_rate <= 0) return 0;
  const auto n = static_cast<std::int64_t>(samples.size());
  // Adding rate - 1 before the division rounds up: at 16000 Hz, 16001 samples give 1001 ms and
  // 16000 give exactly 1000.
  return (n * 1000 + sample_rate - 1) / sample_rate;
}

pw::Result<std::vector<std::uint8_t>> EncodeVoiceFile(const VoiceSamples& voice) {
  if (voice.sample_rate < kMinVoiceFileRate || voice.sample_rate > kMaxVoiceFileRate) {
    return pw::MakeError("voice rate " + std::to_string(voice.sample_rate) + " is not supported");
  }
  if (voice.samples.empty()) return pw::MakeError("voice is empty");
  if (voice.samples.size() > MaxSamples(voice.sample_rate)) {
    return pw::MakeError("voice is longer than " + std::to_string(kMaxVoiceSeconds) + " s");
  }
  // The length check above keeps this within 32 bits: at most 48000 * 15 * 2 = 1440000 bytes.
  const auto data_bytes = static_cast<std::uint32_t>(voice.samples.size() * 2);
  const auto rate = static_cast<std::uint32_t>(voice.sample_rate);
  std::vector<std::uint8_t> out;
  out.reserve(kHeaderBytes + data_bytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field, so it is the file's length less 8.
  PutU32(out, 36 + data_bytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);        // size of the format chunk
  PutU16(out, 1);         // PCM
  PutU16(out, 1);         // one channel
  PutU32(out, rate);      // samples per second
  PutU32(out, rate * 2);  // bytes per second
  PutU16(out, 2);         // bytes per sample frame
  PutU16(out, 16);        // bits per sample
  PutTag(out, "data");
  PutU32(out, data_bytes);
  for (std::int16_t s : voice.samples) PutU16(out, static_cast<std::uint16_t>(s));
  return out;
}

pw::Result<VoiceSamples> DecodeVoiceFile(std::span<const std::uint8_t> bytes) {
  // Only the exact layout we write is accepted: a file another program made, or one cut short
  // by a full disk, is not ours and the frame plays silent.
  if (bytes.size() < kHeaderBytes) return pw::MakeError("voice file is too short");
  if (bytes.size() > kMaxVoiceFileBytes) return pw::MakeError("voice file is too large");
  if (!IsTag(bytes, 0, "RIFF") || !IsTag(bytes, 8, "WAVE") || !IsTag(bytes, 12, "fmt ") ||
      !IsTag(bytes, 36, "data")) {
    return pw::MakeError("not a voice file");
  }
  const std::uint32_t rate = U32(bytes, 24);
  // rate * 2 may wrap for an absurd rate, which does no harm because the range tests that follow
  // refuse such a rate.
  if (U32(bytes, 16) != 16 || U16(bytes, 20) != 1 || U16(bytes, 22) != 1 || U16(bytes, 32) != 2 ||
      U16(bytes, 34) != 16 || U32(bytes, 28) != rate * 2 || rate < kMinVoiceFileRate ||
      rate > kMaxVoiceFileRate) {
    return pw::MakeError("voice file is not 16-bit mono PCM at a voice rate");
  }
  const std::uint32_t data_bytes = U32(bytes, 40);
  // The size test at the top keeps the subtraction from going below zero, and a data size that
  // matches the file is small enough for 36 + data_bytes not to wrap.
  if (data_bytes == 0 || data_bytes % 2 != 0 || data_bytes != bytes.size() - kHeaderBytes ||
      U32(bytes, 4) != 36 + data_bytes) {
    return pw::MakeError("voice file sizes do not match");
  }
  VoiceSamples voice;
  voice.sample_rate = static_cast<int>(rate);
  voice.samples.resize(data_bytes / 2);
  // The byte cap fits the highest rate, so a slower file can pass it and still be too long: at
  // 8000 Hz the limit is 120000 samples, or 240000 bytes.
  if (voice.samples.size() > MaxSamples(voice.sample_rate)) {
    return pw::MakeError("voice file is longer than a frame's voice");
  }
  for (std::size_t i = 0; i < voice.samples.size(); ++i) {
    voice.samples[i] = static_cast<std::int16_t>(U16(bytes, kHeaderBytes + 2 * i));
  }
  return voice;
}

}  // namespace pennywhim
