/*
 * Reads frame voices from the movie's voice store and turns an absent or empty one into silence,
 * so callers meet no read errors.
 */
#include "studio/MovieVoices.h"

#include <algorithm>

#include "records/MovieVoiceStore.h"

namespace pennywhim {

std::optional<VoiceSamples> MovieFrameVoice(const pw::Storage& storage, int movie, int frame) {
  auto voice = MovieVoiceStore(storage).Read(movie, frame);
  if (!voice || voice->empty()) return std::nullopt;
  return std::move(*voice);
}

// Loads the whole voice just to measure it.
std::int64_t MovieFrameVoiceMs(const pw::Storage& storage, int movie, int frame) {
  auto voice = MovieFrameVoice(storage, movie, frame);
  return voice ? voice->DurationMs() : 0;
}

MovieSoundTrack MovieVoiceTrack(const pw::Storage& storage, int movie, int frames) {
  // Sized up front, so a skipped frame keeps its silent entry and later voices stay at their own
  // index.
  MovieSoundTrack track(static_cast<std::size_t>(std::max(frames, 0)));
  for (int frame = 0; frame < frames; ++frame) {
    auto voice = MovieFrameVoice(storage, movie, frame);
    if (!voice) continue;
    track[frame].samples = std::move(voice->samples);
    track[frame].sample_rate = voice->sample_rate;
  }
  return track;
}

}  // namespace pennywhim
