/*
 * Gives a node one audio source whose kind is fixed at construction, so FromTemplate reads all
 * fields before it creates the component and then applies loop, volume and clip.
 */
#include "app/AudioSourceComponent.h"

#include "platform/audio/Audio.h"
#include "platform/screen/FieldReader.h"

namespace pennywhim {

AudioSourceComponent::AudioSourceComponent(pw::Audio& audio, pw::AudioSource::Kind kind)
    : audio_(audio), source_(audio.CreateSource(kind)) {}

void AudioSourceComponent::SetClipPath(const std::string& path) {
  clip_path_ = path;
  auto clip = audio_.LoadClip(path, source_->kind());
  // A failed load sets null, which also drops the clip played before, while clip_path_ keeps the
  // path that was asked for.
  source_->SetClip(clip ? *clip : nullptr);
}

pw::Result<std::unique_ptr<pw::Component>> AudioSourceComponent::FromTemplate(
    pw::Audio& audio, pw::FieldReader& reader) {
  if (pw::Status st = reader.OnlyKnown({"clip", "music", "loop", "volume"}); !st) {
    return st.error();
  }
  bool music = false, loop = false;
  float volume = 1;
  std::string clip;
  // All four reads run while the list is built; the first failure in list order is the one
  // returned.
  for (pw::Status st : {reader.Bool("music", music), reader.Bool("loop", loop),
                        reader.Float("volume", volume), reader.String("clip", clip)}) {
    if (!st) return st.error();
  }
  auto component = std::make_unique<AudioSourceComponent>(
      audio, music ? pw::AudioSource::Kind::kMusic : pw::AudioSource::Kind::kEffect);
  component->source().SetLoop(loop);
  component->source().SetVolume(volume);
  if (!clip.empty()) component->SetClipPath(clip);
  return std::unique_ptr<pw::Component>(std::move(component));
}

}  // namespace pennywhim
