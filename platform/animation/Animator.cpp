/*
 * Steps through an animation's frames by elapsed time and puts the current sprite on the node's
 * Image and SpriteRenderer. Configure only notes the path; Start loads it, and Update then feeds
 * the time to Advance. Show is the one place that touches the picture.
 */
#include "platform/animation/Animator.h"

#include <cmath>

#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/core/Services.h"
#include "platform/core/SpriteRenderer.h"
#include "platform/core/Time.h"
#include "platform/resources/Resources.h"
#include "platform/screen/ComponentFactory.h"

namespace pw {

// Restarts from frame 0 and resumes playing, even for the animation already set. It also drops a
// path still waiting for Start, so an animation set earlier is not replaced by the template's.
void Animator::SetAnimation(std::shared_ptr<const Animation> animation) {
  animation_ = std::move(animation);
  pending_path_.clear();
  time_ = 0;
  frame_ = 0;
  playing_ = true;
  Show();
}

Status Animator::SetAnimation(std::string_view path) {
  Services* s = services();
  if (!s || !s->resources) return MakeError("animator not in a world with resources");
  auto animation = s->resources->LoadAnimation(path);
  if (!animation) return animation.error();
  SetAnimation(std::move(animation).value());
  return Status::Ok();
}

void Animator::Start() {
  if (!pending_path_.empty()) {
    std::string path = std::move(pending_path_);
    // SetAnimation turns playing on, so the configured value is put back; with playing false the
    // first frame shows and stands still.
    const bool play = playing_;
    (void)SetAnimation(path);  // a missing animation leaves the template's picture
    playing_ = play;
  }
}

void Animator::Update() {
  if (services() && services()->time) Advance(services()->time->delta());
}

void Animator::Advance(double seconds) {
  if (!animation_ || !playing_ || animation_->frames().empty()) return;
  const double length = animation_->length();
  time_ += seconds * speed;
  if (length <= 0) {
    frame_ = 0;
  } else if (time_ >= length) {
    if (animation_->loop()) {
      // Wrapping keeps the overshoot: with length 1.0, a time of 2.3 becomes 0.3.
      time_ = std::fmod(time_, length);
    } else {
      time_ = length;
    }
  }
  const auto& frames = animation_->frames();
  double t = time_;
  int index = 0;
  // Takes off whole durations until the rest fits. With durations 0.1, 0.2 and 0.3, time 0.25
  // leaves 0.15 after the first, which is frame 1. Stopping at the last index holds the last frame
  // once a non-looping animation has ended.
  for (; index < static_cast<int>(frames.size()) - 1; ++index) {
    if (t < frames[index].duration) break;
    t -= frames[index].duration;
  }
  if (index != frame_) {
    frame_ = index;
    Show();
  }
}

void Animator::Show() {
  if (!animation_ || animation_->frames().empty() || !node()) return;
  // The frame's sprite lives in the animation's atlas; the alias keeps both alive while shown.
  std::shared_ptr<const Sprite> sprite(animation_, animation_->frames()[frame_].sprite);
  if (auto* image = node()->GetComponent<Image>()) image->sprite = sprite;
  if (auto* renderer = node()->GetComponent<SpriteRenderer>()) renderer->sprite = sprite;
}

Status Animator::Configure(FieldReader& r) {
  if (Status st = r.OnlyKnown({"animation", "speed", "playing"}); !st) return st;
  if (Status st = r.String("animation", pending_path_); !st) return st;
  if (Status st = r.Float("speed", speed); !st) return st;
  return r.Bool("playing", playing_);
}

void RegisterAnimationComponents(ComponentFactory& factory) {
  factory.Register<Animator>("Animator");
}

}  // namespace pw
