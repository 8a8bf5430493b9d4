/*
 * Flattens the node tree into the list of graphics to draw. Build starts Visit at each root with
 * the reference canvas as parent, and Visit hands transform, size, pivot, opacity, canvas order
 * and clip down as arguments, so one sibling's values never reach another. Items are appended
 * parent before child, then sorted by order. Cameras walks the tree by itself and needs no Build
 * first.
 */
#include "platform/core/DrawList.h"

#include <algorithm>

#include "platform/core/Camera.h"
#include "platform/core/Canvas.h"
#include "platform/core/CanvasScaler.h"
#include "platform/core/Graphic.h"
#include "platform/core/RectMask.h"
#include "platform/core/SpriteRenderer.h"
#include "platform/core/World.h"

namespace pw {

void DrawList::Build(const World& world, std::uint32_t layer_mask) {
  // Items hold plain pointers to nodes and graphics, so a list must be built again once any of
  // those are destroyed.
  items_.clear();
  const Vec2 canvas{CanvasScaler::kReferenceWidth, CanvasScaler::kReferenceHeight};
  for (const auto& root : world.roots()) {
    Visit(*root, Affine2{}, canvas, {0.5f, 0.5f}, 1, 0, layer_mask, nullptr);
  }
  auto by_order = [](const DrawItem& a, const DrawItem& b) { return a.order < b.order; };
  // Usually everything shares one order; then hierarchy order already is drawing order.
  if (!std::is_sorted(items_.begin(), items_.end(), by_order)) {
    std::stable_sort(items_.begin(), items_.end(), by_order);
  }
}

void DrawList::Visit(Node& node, const Affine2& parent_world, Vec2 parent_size, Vec2 parent_pivot,
                     float parent_opacity, int canvas_order, std::uint32_t layer_mask,
                     const RectF* clip) {
  if (!node.active_in_hierarchy()) return;
  const Vec2 size = Node::ComputeRectSize(node, parent_size);
  const Vec2 offset = Node::ComputeLocalOffset(node, parent_size, parent_pivot);
  const Affine2 local{{node.scale().x, node.scale().y},
                      {node.position().x + offset.x, node.position().y + offset.y}};
  const Affine2 world = local.Then(parent_world);
  const float opacity = parent_opacity * node.opacity();
  // Opacity multiplies down: nothing below a fully transparent node can show.
  if (opacity <= 0) return;
  // The range check comes first because shifting by 32 or more is undefined. A masked-out layer
  // hides only this node's own graphics; its children are still visited and judged by their own
  // layer.
  const bool visible_layer =
      node.layer() >= 0 && node.layer() < 32 && (layer_mask & (1u << node.layer())) != 0;

  RectF own_clip;
  // A pass of its own ahead of the graphics, so a Canvas or RectMask applies to the graphics on
  // its node whatever their order among the components.
  for (const auto& component : node.components()) {
    if (auto* canvas = dynamic_cast<Canvas*>(component.get())) canvas_order = canvas->order;
    if (dynamic_cast<RectMask*>(component.get())) {
      // The pivot is the origin of node space: with pivot x 0.5 and width 200 the rectangle runs
      // from -100 to 100.
      RectF r =
          world.ApplyRect({-node.pivot().x * size.x, -node.pivot().y * size.y, size.x, size.y});
      if (clip) {
        const float x0 = std::max(r.x, clip->x), y0 = std::max(r.y, clip->y);
        const float x1 = std::min(r.right(), clip->right()), y1 = std::min(r.top(), clip->top());
        // Nested masks intersect. If they do not meet, as with 0..100 and 150..200, x1 - x0 is 100
        // - 150 = -50 and the width becomes 0 instead of negative.
        r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
      }
      own_clip = r;
      // Points into this call's frame, which outlasts the child visits below; items copy the
      // rectangle, so none keeps the pointer.
      clip = &own_clip;
    }
  }
  if (visible_layer && opacity > 0) {
    for (const auto& component : node.components()) {
      auto* graphic = dynamic_cast<Graphic*>(component.get());
      if (!graphic) continue;
      DrawItem item;
      item.node = &node;
      item.graphic = graphic;
      item.world = world;
      item.local_rect = {-node.pivot().x * size.x, -node.pivot().y * size.y, size.x, size.y};
      item.opacity = opacity;
      // A sprite ranks by its own order even below a Canvas; the kind check is what makes the
      // static_cast valid.
      item.order = graphic->kind() == GraphicKind::Sprite
                       ? static_cast<SpriteRenderer*>(graphic)->order
                       : canvas_order;
      // Taken before the sort, so it still tells the hierarchy position afterwards.
      item.sequence = static_cast<int>(items_.size());
      if (clip) {
        item.clipped = true;
        item.clip = *clip;
      }
      items_.push_back(item);
    }
  }
  for (const auto& child : node.children()) {
    Visit(*child, world, size, node.pivot(), opacity, canvas_order, layer_mask, clip);
  }
}

std::vector<Camera*> DrawList::Cameras(const World& world) {
  std::vector<Camera*> cameras;
  std::vector<Node*> stack;
  // The stack pops the last entry first, so roots, and children below, are pushed in reverse to be
  // visited in hierarchy order.
  for (auto it = world.roots().rbegin(); it != world.roots().rend(); ++it)
    stack.push_back(it->get());
  while (!stack.empty()) {
    Node* node = stack.back();
    stack.pop_back();
    // Skipping here also skips the subtree, since children are pushed only further down.
    if (!node->active_in_hierarchy()) continue;
    if (auto* camera = node->GetComponent<Camera>(); camera && camera->enabled) {
      cameras.push_back(camera);
    }
    const auto& children = node->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
  }
  // Cameras of equal depth stay in the order the walk found them.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return cameras;
}

}  // namespace pw
