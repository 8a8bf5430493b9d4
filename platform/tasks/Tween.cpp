/*
 * Advances one node property from a start value to a target. Step uses up the delay, fixes the
 * start value, then eases between the two through Evaluate; Read and Apply carry every property as
 * a Vec3.
 */
#include "platform/tasks/Tween.h"

#include "platform/core/Node.h"

namespace pw {

Tween::Tween(std::uint64_t id, NodeRef target, TweenProperty property, Vec3 to, float duration)
    : id_(id), target_(std::move(target)), property_(property), to_(to), duration_(duration) {}

Vec3 Tween::Read() const {
  Node* node = target_.get();
  if (!node) return {};
  switch (property_) {
    case TweenProperty::Scale:
      return node->scale();
    case TweenProperty::LocalPosition:
      return node->LocalPosition();
    case TweenProperty::Opacity:
      // Opacity travels in x alone, matching what Apply reads back.
      return {node->opacity(), 0, 0};
  }
  return {};
}

void Tween::Apply(Vec3 value) const {
  Node* node = target_.get();
  if (!node) return;
  switch (property_) {
    case TweenProperty::Scale:
      node->set_scale(value);
      break;
    case TweenProperty::LocalPosition:
      node->SetLocalPosition(value);
      break;
    case TweenProperty::Opacity:
      node->set_opacity(value.x);
      break;
  }
}

void Tween::Step(float dt) {
  if (finished_) return;
  if (!target_) {
    finished_ = true;
    return;
  }
  if (delay_ > 0) {
    delay_ -= dt;
    if (delay_ > 0) return;
    // The part of the step beyond the delay counts as animation: a 0.1 s delay and a 0.25 s step
    // leave 0.15 s.
    dt = -delay_;
    delay_ = 0;
  }
  if (!started_) {
    started_ = true;
    if (!has_from_) from_ = Read();
  }
  elapsed_ += dt;
  float t = duration_ > 0 ? elapsed_ / duration_ : 1;
  // The small margin ends the tween now when rounding leaves the sum just short of the duration.
  if (t >= 1 - 1e-6f) {
    Apply(to_);
    finished_ = true;
    if (on_complete_) {
      // Moved out first, so the running function survives if it sets a new callback on this tween.
      auto callback = std::move(on_complete_);
      callback();
    }
    return;
  }
  Apply(Lerp(from_, to_, Evaluate(ease_, t)));
}

}  // namespace pw
