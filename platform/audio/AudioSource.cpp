/*
 * Drives one mixer channel for an effect, or the shared music stream for music. The mixer state
 * records which source owns that stream, and a music source touches it only while it is the owner.
 * Each source keeps its own pause flag apart from the global one, so that resuming everything can
 * skip those paused on their own.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioMixerState.h"

namespace pw {
AudioSource::AudioSource(std::shared_ptr<AudioMixerState> mixer, Kind kind, int channel)
    : mixer_(std::move(mixer)), kind_(kind), channel_(channel) {
  mixer_->sources.push_back(this);
  ApplyVolume();
}

AudioSource::~AudioSource() {
  // Halting comes before the channel is handed back, so the next source to get it starts on a
  // quiet one.
  Stop();
  auto& sources = mixer_->sources;
  sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
  if (channel_ >= 0) mixer_->free_channels.push_back(channel_);
  if (mixer_->music_owner == this) mixer_->music_owner = nullptr;
}

bool AudioSource::OwnsMusic() const { return mixer_->music_owner == this; }

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  // Stopping comes first because dropping the clip may free data the mixer is still playing.
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::Play() {
  paused_ = false;
  if (!clip_) return;
  // Counted ahead of the device and decoding checks, so a call with a clip counts even when
  // nothing sounds.
  ++starts_;
  if (!mixer_->open) {
    silent_playing_ = kind_ == Kind::kMusic;
    return;
  }
  if (kind_ == Kind::kEffect) {
    if (channel_ < 0) return;
    Mix_Chunk* chunk = clip_->decoded().Chunk(clip_->bytes_);
    if (chunk == nullptr) return;
    ApplyVolume();
    Mix_PlayChannel(channel_, chunk, loop_ ? -1 : 0);
    // Started but held at once; since paused_ is false, ResumeAll will let it sound.
    if (mixer_->all_paused) Mix_Pause(channel_);
    return;
  }
  Mix_Music* music = clip_->decoded().Music(clip_->bytes_);
  if (music == nullptr) return;
  // Taking ownership makes an earlier owner report not playing. It must precede ApplyVolume, which
  // sets the music volume only for the owner.
  mixer_->music_owner = this;
  ApplyVolume();
  Mix_PlayMusic(music, loop_ ? -1 : 0);
  if (mixer_->all_paused) Mix_PauseMusic();
}

void AudioSource::Pause() {
  paused_ = true;
  if (!mixer_->open) return;
  if (kind_ == Kind::kEffect && channel_ >= 0) Mix_Pause(channel_);
  if (kind_ == Kind::kMusic && OwnsMusic()) Mix_PauseMusic();
}

void AudioSource::UnPause() {
  // Cleared even while everything is paused, so that ResumeAll picks this source up later.
  paused_ = false;
  if (!mixer_->open || mixer_->all_paused) return;
  if (kind_ == Kind::kEffect && channel_ >= 0) Mix_Resume(channel_);
  if (kind_ == Kind::kMusic && OwnsMusic()) Mix_ResumeMusic();
}

void AudioSource::Stop() {
  silent_playing_ = false;
  paused_ = false;
  if (!mixer_->open) return;
  if (kind_ == Kind::kEffect && channel_ >= 0) Mix_HaltChannel(channel_);
  if (kind_ == Kind::kMusic && OwnsMusic()) {
    Mix_HaltMusic();
    mixer_->music_owner = nullptr;
  }
}

bool AudioSource::IsPlaying() const {
  if (paused_) return false;
  if (!mixer_->open) return silent_playing_;
  if (kind_ == Kind::kEffect) {
    // Mix_Playing also counts a paused channel as playing, hence the second check.
    return channel_ >= 0 && Mix_Playing(channel_) != 0 && Mix_Paused(channel_) == 0;
  }
  return OwnsMusic() && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  ApplyVolume();
}

void AudioSource::SetIgnoreListenerVolume(bool ignore) {
  ignore_listener_ = ignore;
  ApplyVolume();
}

void AudioSource::ApplyVolume() {
  if (!mixer_->open) return;
  // Volume 0.5 with listener volume 0.5 gives 0.25, which MixerVolume turns into 32 of 128.
  const float effective = volume_ * (ignore_listener_ ? 1.0f : mixer_->listener_volume);
  if (kind_ == Kind::kEffect && channel_ >= 0) Mix_Volume(channel_, MixerVolume(effective));
  if (kind_ == Kind::kMusic && OwnsMusic()) Mix_VolumeMusic(MixerVolume(effective));
}

}  // namespace pw
