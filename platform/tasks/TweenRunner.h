#pragma once
// Steps every running tween once per frame, each on its own clock. Tweens are owned here; the
// reference a starter returns is for chaining settings in the same statement, the id for later.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/tasks/Tween.h"

namespace pw {

class TweenRunner {
 public:
  Tween& Scale(NodeRef node, Vec3 to, float seconds);
  Tween& MoveLocal(NodeRef node, Vec3 to, float seconds);
  Tween& Opacity(NodeRef node, float to, float seconds);

  void Cancel(std::uint64_t id);
  // Every tween of a node (as when a window is closed twice: the second close restarts it).
  void CancelAll(const Node* node);
  bool IsTweening(const Node* node) const;
  std::size_t running() const;

  void Step(double delta, double unscaled_delta);

 private:
  Tween& Add(NodeRef node, TweenProperty property, Vec3 to, float seconds);
  std::vector<std::unique_ptr<Tween>> tweens_;
  std::uint64_t next_id_ = 1;
};

}  // namespace pw
