#pragma once
// The screen's sound-effect player: the five audio sources on its node, taken in the order they
// are attached (click, play, delete, warning, camera). Each operation plays its clip from the
// start; all follow the sound-effect volume through the listener volume.

#include <array>

#include "platform/core/Behaviour.h"
#include "platform/core/Trackable.h"

namespace pennywhim {

class AudioSourceComponent;

class SoundsController : public pw::Behaviour {
 public:
  const char* TypeName() const override { return "SoundsController"; }

  void PlayClick() { Play(0); }
  void PlayGame() { Play(1); }
  void PlayDelete() { Play(2); }
  void PlayWarning() { Play(3); }
  void PlayCamera() { Play(4); }

  // The source behind an operation (0 click ... 4 camera), or null when the node has fewer.
  AudioSourceComponent* source(int index) const;

  // The sound player of the screen `node` belongs to (its node is named "Sounds").
  static SoundsController* OfScreen(pw::Node* node);

 protected:
  void Awake() override { TakeSources(); }

 private:
  void TakeSources();
  void Play(int index);

  std::array<pw::Ref<AudioSourceComponent>, 5> sources_;
  bool taken_ = false;
};

}  // namespace pennywhim
