#pragma once
// A value animation of one node: scale, local position or opacity from the value it has when the
// tween starts (after its delay) to `to`, over `duration` seconds of scaled or unscaled time.
// Configured by chaining: runner.Scale(node, {0,0,0}, 0.4f).SetEase(Ease::InBack)
//   .SetUnscaledTime().OnComplete([this] { CallbackShowOff(); });

#include <cstdint>
#include <functional>

#include "platform/core/Geometry.h"
#include "platform/core/Trackable.h"
#include "platform/tasks/Easing.h"

namespace pw {

enum class TweenProperty { Scale, LocalPosition, Opacity };

class Tween {
 public:
  Tween(std::uint64_t id, NodeRef target, TweenProperty property, Vec3 to, float duration);

  Tween& SetEase(Ease ease) {
    ease_ = ease;
    return *this;
  }
  Tween& SetUnscaledTime(bool unscaled = true) {
    unscaled_ = unscaled;
    return *this;
  }
  Tween& SetDelay(float seconds) {
    delay_ = seconds;
    return *this;
  }
  Tween& SetFrom(Vec3 from) {
    from_ = from;
    has_from_ = true;
    return *this;
  }
  Tween& OnComplete(std::function<void()> callback) {
    on_complete_ = std::move(callback);
    return *this;
  }

  std::uint64_t id() const { return id_; }
  bool unscaled() const { return unscaled_; }
  bool finished() const { return finished_; }
  const NodeRef& target() const { return target_; }

  // Advances by `dt` seconds of the tween's clock and applies the value. On the step that reaches
  // the end the final value is applied and the completion callback runs once. A tween whose node
  // is gone finishes silently.
  void Step(float dt);
  void Cancel() { finished_ = true; }

 private:
  Vec3 Read() const;
  void Apply(Vec3 value) const;

  std::uint64_t id_;
  NodeRef target_;
  TweenProperty property_;
  Vec3 from_{};
  Vec3 to_;
  float duration_;
  float delay_ = 0;
  float elapsed_ = 0;
  Ease ease_ = Ease::Linear;
  bool unscaled_ = false;
  bool has_from_ = false;
  bool started_ = false;
  bool finished_ = false;
  std::function<void()> on_complete_;
};

}  // namespace pw
