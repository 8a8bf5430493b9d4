#pragma once
// The sound service over SDL_mixer: opens the audio device, loads clips by resource path, makes
// sources and holds the listener volume. When no device opens (no sound card, a server without
// audio) everything still works and nothing sounds. Headless runs set SDL_AUDIODRIVER=dummy
// (a real mixer that plays into nothing) or pass Options{.open_device = false}.
// One Audio lives for the run; the loop pauses it when the app goes to the background
// (will-enter-background) and resumes it when it comes back.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Result.h"

namespace pw {

struct AudioMixerState;

class Audio {
 public:
  struct Options {
    int frequency = 44100;
    int channels = 2;
    int chunk_size = 1024;
    // false runs silent without touching the device (tools, tests of app logic).
    bool open_device = true;
  };

  Audio();
  explicit Audio(Options options);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  bool device_open() const;
  // Why the device did not open (empty when it did).
  const std::string& device_error() const { return device_error_; }

  // Clips are looked up as <root>/<path>.ogg, then <root>/<path>.wav...
  void SetResourceRoot(std::filesystem::path root);
  // ...or by a resolver that maps a resource path to a file (nothing when absent).
  using ClipResolver = std::function<std::optional<std::filesystem::path>(std::string_view)>;
  void SetClipResolver(ClipResolver resolver) { resolver_ = std::move(resolver); }

  // Loads (or returns the already loaded) clip of a resource path such as "Music/Main". A missing
  // or undecodable file is an error; the caller's source then simply stays silent. `use` is how
  // the caller will play it: a music clip is checked by opening its stream, which reads only the
  // headers, instead of decoding the whole piece the way an effect is.
  Result<std::shared_ptr<AudioClip>> LoadClip(std::string_view resource_path,
                                              AudioSource::Kind use = AudioSource::Kind::kEffect);
  // Forgets cached clips that no source holds any more.
  void UnloadUnused();

  std::unique_ptr<AudioSource> CreateSource(AudioSource::Kind kind = AudioSource::Kind::kEffect);

  // 0..1; scales every source that does not ignore the listener.
  void SetListenerVolume(float volume);
  float listener_volume() const;

  // For the app going to the background and back.
  void PauseAll();
  void ResumeAll();

 private:
  std::optional<std::filesystem::path> Resolve(std::string_view resource_path) const;

  std::shared_ptr<AudioMixerState> mixer_;
  std::string device_error_;
  std::optional<std::filesystem::path> root_;
  ClipResolver resolver_;
  std::map<std::string, std::weak_ptr<AudioClip>, std::less<>> clips_;
};

}  // namespace pw
