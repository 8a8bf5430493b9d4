#pragma once
// Shared between Audio and its sources (internal to platform/audio). Sources hold it by
// shared_ptr so a source that outlives the Audio service turns silent instead of dangling.

#include <SDL_mixer.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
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

// The mixer's forms of a clip, made on first use. The mixer is handed readers it does not own
// (SDL_mixer 2.6 leaks the reader of a file it cannot decode when asked to free it).
struct AudioClip::Decoded {
  Mix_Chunk* chunk = nullptr;
  Mix_Music* music = nullptr;
  SDL_RWops* music_reader = nullptr;  // the music stream reads from it while playing
  bool chunk_tried = false;
  bool music_tried = false;

  Mix_Chunk* Chunk(const std::vector<std::uint8_t>& bytes) {
    if (!chunk_tried) {
      chunk_tried = true;
      SDL_RWops* reader = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
      if (reader != nullptr) {
        chunk = Mix_LoadWAV_RW(reader, 0);
        SDL_RWclose(reader);
      }
    }
    return chunk;
  }

  Mix_Music* Music(const std::vector<std::uint8_t>& bytes) {
    if (!music_tried) {
      music_tried = true;
      music_reader = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
      if (music_reader != nullptr) music = Mix_LoadMUS_RW(music_reader, 0);
    }
    return music;
  }

  ~Decoded() {
    if (chunk != nullptr) Mix_FreeChunk(chunk);
    if (music != nullptr) Mix_FreeMusic(music);
    if (music_reader != nullptr) SDL_RWclose(music_reader);
  }
};

}  // namespace pw
