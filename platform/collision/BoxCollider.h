#pragma once
// An axis-aligned box on a node for touch queries and triggers: `size` canvas units centred at
// `offset` from the node's pivot, in the node's own space (so it scales and mirrors with it).
// A zero size means the node's rectangle. A trigger collider is an area that reports colliders
// entering and leaving it; the collider is switched off with SetEnabled(false).

#include "platform/base/Result.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Geometry.h"

namespace pw {

class BoxCollider : public Behaviour {
 public:
  Vec2 size{0, 0};
  Vec2 offset{0, 0};
  bool is_trigger = false;

  // The box in world (canvas) units.
  RectF WorldBounds() const;
  // The depth value: the sum of local z down from the root (placed items rank by it).
  float Depth() const;
  bool Live() const { return is_active_and_enabled(); }

  const char* TypeName() const override { return "BoxCollider"; }
};

// Receives trigger enter and exit. Implemented by behaviours on a trigger area's node (about the
// collider that came or went) and on a collider's node (about the area).
class TriggerListener {
 public:
  virtual ~TriggerListener() = default;
  virtual void OnTriggerEnter(BoxCollider& other) {}
  virtual void OnTriggerExit(BoxCollider& other) {}
};

}  // namespace pw
