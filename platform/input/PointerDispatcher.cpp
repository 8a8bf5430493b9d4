#include "platform/input/PointerDispatcher.h"

#include <algorithm>

#include "platform/core/Camera.h"
#include "platform/core/DrawList.h"
#include "platform/core/Graphic.h"
#include "platform/core/SpriteRenderer.h"
#include "platform/core/World.h"

namespace pw {
namespace {

std::vector<const Camera*> WindowCamerasTopFirst(const World& world) {
  std::vector<const Camera*> cameras;
  for (Camera* c : DrawList::Cameras(world))
    if (!c->target) cameras.push_back(c);
  if (cameras.empty()) cameras.push_back(nullptr);  // the default view
  std::reverse(cameras.begin(), cameras.end());
  return cameras;
}

bool Inside(const PixelViewport& v, Vec2 p) {
  return p.x >= v.x && p.y >= v.y && p.x < v.x + v.w && p.y < v.y + v.h;
}

}  // namespace

HitResult PointerDispatcher::HitTest(const World& world, Vec2 window_position, int output_width,
                                     int output_height) {
  DrawList list;
  for (const Camera* camera : WindowCamerasTopFirst(world)) {
    CameraView view = CameraView::For(camera, output_width, output_height, true);
    if (!Inside(view.viewport, window_position)) continue;
    const Vec2 world_point = view.ToWorld(window_position);
    list.Build(world, camera ? camera->layer_mask : 0xffffffffu);
    const auto& items = list.items();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      if (!it->graphic->raycast_target || !it->world.Invertible()) continue;
      Vec2 local = it->world.Inverse().Apply(world_point);
      RectF rect = it->graphic->kind() == GraphicKind::Sprite
                       ? static_cast<const SpriteRenderer*>(it->graphic)->LocalBounds()
                       : it->local_rect;
      if (rect.Contains(local)) return {it->node, world_point};
    }
  }
  return {};
}

PointerTarget* PointerDispatcher::HandlerFor(Node* node, Component** component) {
  for (Node* n = node; n; n = n->parent()) {
    for (const auto& c : n->components()) {
      if (auto* target = dynamic_cast<PointerTarget*>(c.get())) {
        if (component) *component = c.get();
        return target;
      }
    }
  }
  return nullptr;
}

Vec2 PointerDispatcher::WindowPositionOf(const World& world, const Node& node, int output_width,
                                         int output_height) {
  const Camera* chosen = nullptr;
  for (const Camera* camera : WindowCamerasTopFirst(world)) {
    if (!camera || camera->SeesLayer(node.layer())) {
      chosen = camera;
      break;
    }
  }
  CameraView view = CameraView::For(chosen, output_width, output_height, true);
  Vec2 center = node.WorldTransform().Apply(node.LocalRect().center());
  return view.ToPixels(center);
}

void PointerDispatcher::Dispatch(World& world, const PointerEvent& event, int output_width,
                                 int output_height) {
  PointerEventData data;
  data.pointer_id = event.pointer_id;
  data.window_position = event.position;
  HitResult hit = HitTest(world, event.position, output_width, output_height);
  data.hit = hit.node;
  data.world_position =
      hit.node
          ? hit.world
          : CameraView::For(nullptr, output_width, output_height, true).ToWorld(event.position);

  if (event.phase == PointerPhase::Down) {
    Component* component = nullptr;
    PointerTarget* target = HandlerFor(hit.node, &component);
    if (!target || !target->AcceptsPointer()) return;
    Press& press = presses_[event.pointer_id];
    press = {Ref<Component>(component), target, data.world_position, data.world_position};
    data.press_world_position = data.world_position;
    target->OnPointerDown(data);
    return;
  }

  auto it = presses_.find(event.pointer_id);
  if (it == presses_.end()) return;
  Press press = it->second;
  if (event.phase != PointerPhase::Move) presses_.erase(it);
  if (!press.component) return;  // the pressed control is gone
  data.press_world_position = press.press_world;
  data.world_delta = data.world_position - press.last_world;
  if (event.phase == PointerPhase::Move) {
    presses_[event.pointer_id].last_world = data.world_position;
    press.target->OnPointerMove(data);
    return;
  }
  press.target->OnPointerUp(data);
  if (event.phase == PointerPhase::Up && press.component) {
    Component* released_on = nullptr;
    HandlerFor(hit.node, &released_on);
    if (released_on == press.component.get() && press.target->AcceptsPointer()) {
      press.target->OnPointerClick(data);
    }
  }
}

}  // namespace pw
