#pragma once
// The graphics one camera draws, in drawing order: a walk of the active tree that works out each
// node's world transform, rectangle and opacity once, then a stable sort by draw order (sprite
// renderers: their order; UI graphics: their canvas's order), hierarchy order breaking ties. The
// renderer draws the list front to back; the pointer hit test reads it back to front.

#include <cstdint>
#include <vector>

#include "platform/core/Geometry.h"

namespace pw {

class Graphic;
class Node;
class World;
class Camera;

struct DrawItem {
  Node* node = nullptr;
  Graphic* graphic = nullptr;
  Affine2 world;      // node space to world
  RectF local_rect;   // the node's rectangle in its own space
  float opacity = 1;  // product of the node opacities down to this node
  int order = 0;
  int sequence = 0;      // hierarchy order
  bool clipped = false;  // under a RectMask: only `clip` (world units) shows and takes touches
  RectF clip;
};

class DrawList {
 public:
  void Build(const World& world, std::uint32_t layer_mask);
  const std::vector<DrawItem>& items() const { return items_; }
  // All cameras of the active tree, in depth order (stable in hierarchy order).
  static std::vector<Camera*> Cameras(const World& world);

 private:
  void Visit(Node& node, const Affine2& parent_world, Vec2 parent_size, Vec2 parent_pivot,
             float parent_opacity, int canvas_order, std::uint32_t layer_mask, const RectF* clip);
  std::vector<DrawItem> items_;
};

}  // namespace pw
