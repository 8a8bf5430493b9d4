// Plays one clip through the audio service and reports what happened, to hear the mixer on a
// desktop with sound:  play_clip <resource root> <resource path> [listener volume]
// Without a device it says so and exits cleanly, as the app runs on.

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/audio/Audio.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <resource root> <resource path> [listener volume]\n", argv[0]);
    return 2;
  }
  pw::Audio audio;
  const char* driver = SDL_GetCurrentAudioDriver();
  std::printf("audio driver: %s, device %s%s%s\n", driver ? driver : "none",
              audio.device_open() ? "open" : "not open", audio.device_open() ? "" : ": ",
              audio.device_error().c_str());
  audio.SetResourceRoot(argv[1]);
  if (argc > 3) audio.SetListenerVolume(static_cast<float>(std::atof(argv[3])));
  auto clip = audio.LoadClip(argv[2]);
  if (!clip) {
    std::printf("cannot load: %s\n", clip.error().message.c_str());
    return 1;
  }
  std::printf("clip: %s\n", (*clip)->file().c_str());
  auto source = audio.CreateSource();
  source->SetClip(*clip);
  source->Play();
  Uint32 start = SDL_GetTicks();
  while (source->IsPlaying() && SDL_GetTicks() - start < 30000) SDL_Delay(10);
  std::printf("played for %u ms\n", SDL_GetTicks() - start);
  return 0;
}
