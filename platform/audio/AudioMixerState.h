#pragma once
// Shared between Audio and its sources (internal to platform/audio). Sources hold it by
// shared_ptr so a source that outlives the Audio service turns silent instead of dangling.

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace pw {

class AudioSource;

struct AudioMixerState {
  bool open = false;
  float listener_volume = 1.0f;
  bool all_paused = false;
  std::vector<AudioSource*> sources;
  std::vector<int> free_channels;
  int allocated_channels = 0;
  int next_channel = 0;
  // The source whose clip the single music stream is playing.
  AudioSource* music_owner = nullptr;
};

inline int MixerVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

struct AudioClip::Decoded {
  Mix_Chunk* chunk = nullptr;
  Mix_Music* music = nullptr;
  bool chunk_tried = false;
  bool music_tried = false;
  ~Decoded() {
    if (chunk != nullptr) Mix_FreeChunk(chunk);
    if (music != nullptr) Mix_FreeMusic(music);
  }
};

}  // namespace pw
