#pragma once
// One player of clips. Effects each own a mixer channel; a music source plays through the
// mixer's single music stream. The effective volume is the source's own volume times the
// listener volume, unless the source ignores the listener.

#include <memory>

namespace pw {

class AudioClip;
struct AudioMixerState;

class AudioSource {
 public:
  enum class Kind { kEffect, kMusic };

  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  Kind kind() const { return kind_; }

  // Changing the clip stops what was playing.
  void SetClip(std::shared_ptr<AudioClip> clip);
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }

  // Plays the clip from its start (restarting it when already playing). Without a clip or an
  // audio device nothing sounds.
  void Play();
  void Pause();
  void UnPause();
  void Stop();
  // Sounding now (not paused, not finished). Without an audio device, music reports what it would
  // be doing so the app's "start music unless it plays" logic behaves the same; effects end at
  // once.
  bool IsPlaying() const;
  // How many times Play() started the clip. A short effect may already have ended by the time a
  // caller looks (the mixer runs in real time), so "did it sound" is asked of this count.
  int starts() const { return starts_; }

  void SetVolume(float volume);  // clamped to 0..1
  float volume() const { return volume_; }
  void SetIgnoreListenerVolume(bool ignore);
  bool ignore_listener_volume() const { return ignore_listener_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool loop() const { return loop_; }

  // Mixer channel of an effect source (-1 for music or without a device); for tests and tools.
  int channel() const { return channel_; }

 private:
  friend class Audio;
  AudioSource(std::shared_ptr<AudioMixerState> mixer, Kind kind, int channel);
  // Pushes this source's effective volume into the mixer.
  void ApplyVolume();
  bool OwnsMusic() const;

  std::shared_ptr<AudioMixerState> mixer_;
  Kind kind_;
  int channel_;
  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1.0f;
  bool ignore_listener_ = false;
  bool loop_ = false;
  // Without a device: whether the source would be playing.
  bool silent_playing_ = false;
  int starts_ = 0;
  bool paused_ = false;
};

}  // namespace pw
