#include "studio/MovieVoices.h"

#include "records/MovieVoiceStore.h"

namespace pennywhim {

std::optional<VoiceSamples> MovieFrameVoice(const pw::Storage& storage, int movie, int frame) {
  auto voice = MovieVoiceStore(storage).Read(movie, frame);
  if (!voice || voice->empty()) return std::nullopt;
  return std::move(*voice);
}

std::int64_t MovieFrameVoiceMs(const pw::Storage& storage, int movie, int frame) {
  auto voice = MovieFrameVoice(storage, movie, frame);
  return voice ? voice->DurationMs() : 0;
}

}  // namespace pennywhim
