#pragma once
// The microphone seam: a capture source that collects mono 16-bit samples while it runs. The
// desktop side opens SDL's capture device (SDL_AUDIODRIVER=disk reads "captured" sound from
// SDL_DISKAUDIOFILEIN, so tests can record a known tone); tests of app logic use
// ScriptedVoiceCapture. Everything is called on the main thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/Result.h"

namespace pw {

class VoiceCapture {
 public:
  virtual ~VoiceCapture() = default;

  // Opens the microphone at `sample_rate` (mono) and starts collecting. An error when no
  // capture device opens; nothing is left open then.
  virtual Status Start(int sample_rate) = 0;
  // Appends the samples collected since the last call to `out`.
  virtual void Drain(std::vector<std::int16_t>& out) = 0;
  // Closes the microphone; samples not yet drained are dropped.
  virtual void Stop() = 0;
  virtual bool running() const = 0;
};

// SDL's default capture device.
std::unique_ptr<VoiceCapture> MakeSdlVoiceCapture();

// A capture that "hears" the samples it was given, `per_drain` of them at each Drain, then
// silence; or refuses to start, as a machine without a microphone does.
class ScriptedVoiceCapture : public VoiceCapture {
 public:
  explicit ScriptedVoiceCapture(std::vector<std::int16_t> sound, std::size_t per_drain = 800,
                                bool opens = true)
      : sound_(std::move(sound)), per_drain_(per_drain), opens_(opens) {}

  Status Start(int sample_rate) override;
  void Drain(std::vector<std::int16_t>& out) override;
  void Stop() override { running_ = false; }
  bool running() const override { return running_; }
  int starts() const { return starts_; }

 private:
  std::vector<std::int16_t> sound_;
  std::size_t per_drain_;
  bool opens_;
  bool running_ = false;
  std::size_t next_ = 0;
  int starts_ = 0;
};

}  // namespace pw
