#pragma once
// Queries over the colliders of a world.

#include <vector>

#include "platform/core/Geometry.h"

namespace pw {

class World;
class BoxCollider;
class ComponentFactory;

// Every live, non-trigger collider whose box contains `point` (canvas units), ordered by depth
// value, lowest first; equal depths keep hierarchy order. So the last hit is the one in front.
std::vector<BoxCollider*> OverlapPoint(World& world, Vec2 point);

// Every live collider in hierarchy order.
std::vector<BoxCollider*> AllColliders(World& world);

bool Overlaps(const RectF& a, const RectF& b);

// "BoxCollider" {size, offset, trigger, enabled}.
void RegisterCollisionComponents(ComponentFactory& factory);

}  // namespace pw
