/*
 * Owns the active tweens and advances them together. The starters all go through Add, cancelling
 * only marks a tween as finished, and Step removes finished ones after its loop. That makes it
 * possible to start or cancel tweens from a completion callback.
 */
#include "platform/tasks/TweenRunner.h"

#include <algorithm>

namespace pw {

Tween& TweenRunner::Add(NodeRef node, TweenProperty property, Vec3 to, float seconds) {
  // Each tween has its own allocation, so the reference Step holds stays valid when a callback
  // adds another and the vector grows.
  tweens_.push_back(std::make_unique<Tween>(next_id_++, std::move(node), property, to, seconds));
  return *tweens_.back();
}

Tween& TweenRunner::Scale(NodeRef node, Vec3 to, float seconds) {
  return Add(std::move(node), TweenProperty::Scale, to, seconds);
}

Tween& TweenRunner::MoveLocal(NodeRef node, Vec3 to, float seconds) {
  return Add(std::move(node), TweenProperty::LocalPosition, to, seconds);
}

Tween& TweenRunner::Opacity(NodeRef node, float to, float seconds) {
  return Add(std::move(node), TweenProperty::Opacity, {to, 0, 0}, seconds);
}

void TweenRunner::Cancel(std::uint64_t id) {
  // Only marks it: the completion callback does not run, and the entry remains until the end of
  // the next Step.
  for (auto& t : tweens_)
    if (t->id() == id) t->Cancel();
}

void TweenRunner::CancelAll(const Node* node) {
  for (auto& t : tweens_)
    if (t->target().get() == node) t->Cancel();
}

bool TweenRunner::IsTweening(const Node* node) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](const auto& t) { return !t->finished() && t->target().get() == node; });
}

std::size_t TweenRunner::running() const {
  return static_cast<std::size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->finished(); }));
}

void TweenRunner::Step(double delta, double unscaled_delta) {
  // Completion callbacks may start tweens; those begin next frame.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Tween& t = *tweens_[i];
    t.Step(static_cast<float>(t.unscaled() ? unscaled_delta : delta));
  }
  // Erasing waits until here because the loop above works by index.
  tweens_.erase(
      std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->finished(); }),
      tweens_.end());
}

}  // namespace pw
