#pragma once
// Small helpers the widgets share.

#include <functional>
#include <memory>

#include "platform/core/Node.h"
#include "platform/core/Trackable.h"

namespace pw::widgets {

// A point in world (canvas) units in `node`'s own space.
inline Vec2 ToLocal(const Node& node, Vec2 world) {
  Affine2 t = node.WorldTransform();
  return t.Invertible() ? t.Inverse().Apply(world) : Vec2{};
}

// A callback that goes quiet once `listener` is destroyed.
template <typename... Args, typename F>
std::function<void(Args...)> Bind(const Trackable& listener, F fn) {
  std::weak_ptr<bool> alive = listener.alive_token();
  return [alive, fn = std::move(fn)](Args... args) {
    auto flag = alive.lock();
    if (flag && *flag) fn(args...);
  };
}

template <typename F, typename... Args>
void Fire(const F& callback, Args&&... args) {
  if (!callback) return;
  F copy = callback;  // the callback may replace itself
  copy(std::forward<Args>(args)...);
}

}  // namespace pw::widgets
