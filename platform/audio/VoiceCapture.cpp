#include "platform/audio/VoiceCapture.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <thread>

namespace pw {
namespace {

class SdlVoiceCapture : public VoiceCapture {
 public:
  ~SdlVoiceCapture() override {
    Stop();
    WaitForClose();
    if (audio_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  Status Start(int sample_rate) override {
    Stop();
    WaitForClose();
    if (!audio_started_) {
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return MakeError(std::string("no sound system: ") + SDL_GetError());
      }
      audio_started_ = true;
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
    if (device_ == 0) return MakeError(std::string("no microphone: ") + SDL_GetError());
    SDL_PauseAudioDevice(device_, 0);
    return Status::Ok();
  }

  void Drain(std::vector<std::int16_t>& out) override {
    if (device_ == 0) return;
    std::int16_t buffer[2048];
    for (;;) {
      const Uint32 got = SDL_DequeueAudio(device_, buffer, sizeof buffer);
      if (got == 0) break;
      out.insert(out.end(), buffer, buffer + got / sizeof(std::int16_t));
      if (got < sizeof buffer) break;
    }
  }

  void Stop() override {
    if (device_ == 0) return;
    const SDL_AudioDeviceID device = device_;
    device_ = 0;
    // Pausing stops the hearing at once. Closing waits for the device's thread to finish the
    // buffer it is filling (64 ms here), longer than a frame: the close runs on a thread of its
    // own, waited for before the next open and at the end. A browser's SDL has no such thread
    // and must be closed on the page's own.
    SDL_PauseAudioDevice(device, 1);
#if defined(__EMSCRIPTEN__)
    SDL_CloseAudioDevice(device);
#else
    closing_ = std::thread([device] { SDL_CloseAudioDevice(device); });
#endif
  }

  bool running() const override { return device_ != 0; }

 private:
  void WaitForClose() {
    if (closing_.joinable()) closing_.join();
  }

  SDL_AudioDeviceID device_ = 0;
  bool audio_started_ = false;
  std::thread closing_;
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
  const std::size_t n = std::min(per_drain_, sound_.size() - std::min(next_, sound_.size()));
  out.insert(out.end(), sound_.begin() + static_cast<long>(next_),
             sound_.begin() + static_cast<long>(next_ + n));
  next_ += n;
  // Past the end the microphone hears silence, as a quiet room gives.
  out.insert(out.end(), per_drain_ - n, 0);
}

}  // namespace pw
