/*
 * Works out where a collider lies from its node: the box goes through the node's world transform,
 * the depth is summed along the parent chain.
 */
#include "platform/collision/BoxCollider.h"

#include "platform/core/Node.h"

namespace pw {

RectF BoxCollider::WorldBounds() const {
  const Node* n = node();
  if (!n) return {};
  Vec2 s = size;
  // Only when neither side is positive does the node's rectangle size step in; {0, 50} is kept as
  // it is.
  if (s.x <= 0 && s.y <= 0) s = n->RectSize();
  RectF local{offset.x - s.x / 2, offset.y - s.y / 2, s.x, s.y};
  return n->WorldTransform().ApplyRect(local);
}

float BoxCollider::Depth() const {
  float z = 0;
  for (const Node* n = node(); n; n = n->parent()) z += n->LocalPosition().z;
  return z;
}

}  // namespace pw
