/*
 * Collects microphone samples from SDL's capture queue, or plays back a prepared list in their
 * place. Start opens the source, Drain appends what has arrived without waiting for more, and Stop
 * ends it. In the SDL version a nonzero device_ marks both an open device and one audio subsystem
 * reference to give back.
 */
#include "platform/audio/VoiceCapture.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace pw {
namespace {

class SdlVoiceCapture : public VoiceCapture {
 public:
  ~SdlVoiceCapture() override { Stop(); }

  Status Start(int sample_rate) override {
    Stop();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      return MakeError(std::string("no sound system: ") + SDL_GetError());
    }
    SDL_AudioSpec want{};
    want.freq = sample_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = nullptr;  // queued: the main thread drains what was heard
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts whatever the device does into 16-bit mono at our rate.
    device_ = SDL_OpenAudioDevice(nullptr, /*iscapture=*/1, &want, &have, 0);
    if (device_ == 0) {
      // Copied before the subsystem quits, since SDL_GetError points to SDL's own buffer, which
      // later calls may overwrite.
      std::string why = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return MakeError("no microphone: " + why);
    }
    // SDL opens devices paused; capture begins only here.
    SDL_PauseAudioDevice(device_, 0);
    return Status::Ok();
  }

  void Drain(std::vector<std::int16_t>& out) override {
    if (device_ == 0) return;
    std::int16_t buffer[2048];
    for (;;) {
      const Uint32 got = SDL_DequeueAudio(device_, buffer, sizeof buffer);
      if (got == 0) break;
      // SDL counts bytes: a full buffer is 4096 bytes, or 2048 samples. A shorter read means the
      // queue has run dry.
      out.insert(out.end(), buffer, buffer + got / sizeof(std::int16_t));
      if (got < sizeof buffer) break;
    }
  }

  void Stop() override {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool running() const override { return device_ != 0; }

 private:
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace

std::unique_ptr<VoiceCapture> MakeSdlVoiceCapture() { return std::make_unique<SdlVoiceCapture>(); }

Status ScriptedVoiceCapture::Start(int) {
  ++starts_;
  if (!opens_) return MakeError("no microphone");
  running_ = true;
  next_ = 0;
  return Status::Ok();
}

void ScriptedVoiceCapture::Drain(std::vector<std::int16_t>& out) {
  if (!running_) return;
  // With 1000 samples and per_drain_ at 800, the first call gives 800 and the second 200 plus 600
  // zeros.
  const std::size_t n = std::min(per_drain_, sound_.size() - std::min(next_, sound_.size()));
  out.insert(out.end(), sound_.begin() + static_cast<long>(next_),
             sound_.begin() + static_cast<long>(next_ + n));
  next_ += n;
  // Past the end the microphone hears silence, as a quiet room gives.
  out.insert(out.end(), per_drain_ - n, 0);
}

}  // namespace pw
