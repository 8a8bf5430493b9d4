#pragma once
// Plays a frame animation (Resources::LoadAnimation: atlas sprites with durations, looping or
// not) on the Image or SpriteRenderer of its node, on scaled game time. Set, replaced and removed
// at run time; with no animation the picture keeps its last frame.

#include <memory>
#include <string>

#include "platform/base/Result.h"
#include "platform/core/Behaviour.h"
#include "platform/resources/Animation.h"

namespace pw {

class ComponentFactory;
class FieldReader;

class Animator : public Behaviour {
 public:
  // Starts `animation` from its first frame (null: stop and forget it).
  void SetAnimation(std::shared_ptr<const Animation> animation);
  // Loads the animation at `path` through the world's resources and starts it.
  Status SetAnimation(std::string_view path);
  void Clear() { SetAnimation(std::shared_ptr<const Animation>()); }

  const std::shared_ptr<const Animation>& animation() const { return animation_; }
  bool playing() const { return playing_; }
  // Pauses and resumes where it stood.
  void set_playing(bool playing) { playing_ = playing; }
  float speed = 1;
  int frame_index() const { return frame_; }
  // Advances by `seconds` (the per-frame update passes the frame's scaled time).
  void Advance(double seconds);

  Status Configure(FieldReader& r);
  const char* TypeName() const override { return "Animator"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Show();

  std::shared_ptr<const Animation> animation_;
  std::string pending_path_;  // from the template, loaded when the node starts
  double time_ = 0;
  int frame_ = 0;
  bool playing_ = true;
};

void RegisterAnimationComponents(ComponentFactory& factory);

}  // namespace pw
