#pragma once
// An audio source attached to a node, so layouts can give a node its players ("AudioSource" in
// templates: "clip", "music", "loop", "volume"). The global state takes the first one on its
// node as the music player; the sound-effect player takes the five on its node in order.

#include <memory>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/base/Result.h"
#include "platform/core/Component.h"

namespace pw {
class Audio;
class FieldReader;
}  // namespace pw

namespace pennywhim {

class AudioSourceComponent : public pw::Component {
 public:
  AudioSourceComponent(pw::Audio& audio, pw::AudioSource::Kind kind);

  pw::AudioSource& source() { return *source_; }
  const pw::AudioSource& source() const { return *source_; }
  pw::Audio& audio() { return audio_; }

  // Loads the clip by resource path; a missing or broken clip leaves the source silent.
  void SetClipPath(const std::string& path);
  const std::string& clip_path() const { return clip_path_; }

  // Reads the template entry: {"type": "AudioSource", "clip": "Sounds/Click", "music": false,
  // "loop": false, "volume": 1}.
  static pw::Result<std::unique_ptr<pw::Component>> FromTemplate(pw::Audio& audio,
                                                                 pw::FieldReader& reader);

 private:
  pw::Audio& audio_;
  std::unique_ptr<pw::AudioSource> source_;
  std::string clip_path_;
};

}  // namespace pennywhim
