/*
 * Answers whether the microphone may be used, by a desktop probe or by a script. Both take a
 * question only from kNotAsked, so an answer, once reached, stays. The browser build leaves the
 * probe out.
 */
#include "platform/audio/MicrophonePermission.h"

#include <SDL.h>

namespace pw {

#if !defined(__EMSCRIPTEN__)
namespace {

// The desktop has no question of its own: a capture device that opens is the answer.
class CaptureDevicePermission : public MicrophonePermission {
 public:
  void Request() override {
    if (access_ != MicrophoneAccess::kNotAsked) return;
    access_ = Opens() ? MicrophoneAccess::kGranted : MicrophoneAccess::kRefused;
  }
  MicrophoneAccess access() override { return access_; }

 private:
  static bool Opens() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = 16000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, /*iscapture=*/1, &want, &have, 0);
    // The device is opened only as a probe and closed at once, so nothing is recorded here.
    if (device != 0) SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return device != 0;
  }

  MicrophoneAccess access_ = MicrophoneAccess::kNotAsked;
};

}  // namespace

std::unique_ptr<MicrophonePermission> MakePlatformMicrophonePermission() {
  return std::make_unique<CaptureDevicePermission>();
}
#endif

void ScriptedMicrophonePermission::Request() {
  ++requests_;
  if (access_ != MicrophoneAccess::kNotAsked) return;
  access_ = MicrophoneAccess::kAsking;
  looks_ = 0;
}

MicrophoneAccess ScriptedMicrophonePermission::access() {
  // Looks count only while asking: with frames_ at 2, two looks return kAsking and the third
  // answers; with 0 the first look does.
  if (access_ == MicrophoneAccess::kAsking && looks_++ >= frames_) {
    access_ = grants_ ? MicrophoneAccess::kGranted : MicrophoneAccess::kRefused;
  }
  return access_;
}

}  // namespace pw
