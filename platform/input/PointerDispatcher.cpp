/*
 * Turns raw pointer and wheel events into calls on the targets in the node tree. Each event is
 * hit-tested first, and the node found is then climbed towards the root for a component to handle
 * it. A Down that finds one leaves a record per pointer id; later moves and the release work from
 * that record, not from what lies under the pointer by then. Raw target pointers sit beside a
 * component Ref, which is tested before a stored target is called, because handlers may destroy
 * nodes between events.
 */
#include "platform/input/PointerDispatcher.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/Camera.h"
#include "platform/core/DrawList.h"
#include "platform/core/Graphic.h"
#include "platform/core/SpriteRenderer.h"
#include "platform/core/World.h"

namespace pw {
namespace {

// Cameras that draw into a target are left out, as they are not on the window. The result is never
// empty: a null entry stands for the default view, so callers must handle a null camera.
std::vector<const Camera*> WindowCamerasTopFirst(const World& world) {
  std::vector<const Camera*> cameras;
  for (Camera* c : DrawList::Cameras(world))
    if (!c->target) cameras.push_back(c);
  if (cameras.empty()) cameras.push_back(nullptr);  // the default view
  std::reverse(cameras.begin(), cameras.end());
  return cameras;
}

// Right and bottom edges are exclusive: with x 0 and w 100, pixel 99 is inside and 100 is not, so
// viewports side by side never share a pixel.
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
      // The Invertible test must come before Inverse() below, which maps the point into the
      // graphic's own space.
      if (!it->graphic->raycast_target || !it->world.Invertible()) continue;
      if (it->clipped && !it->clip.Contains(world_point)) continue;
      Vec2 local = it->world.Inverse().Apply(world_point);
      RectF rect = it->graphic->kind() == GraphicKind::Sprite
                       ? static_cast<const SpriteRenderer*>(it->graphic)->LocalBounds()
                       : it->local_rect;
      // The first match ends the search even if nothing on its node handles input, so a plain
      // graphic that takes raycasts hides what is behind it.
      if (rect.Contains(local)) return {it->node, world_point};
    }
  }
  return {};
}

// AcceptsPointer is deliberately not asked here: a disabled control is still returned, so the
// caller sees that it refuses and the press does not fall to a parent.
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

namespace {

// Unlike HandlerFor, this climbs past targets that refuse input, so a disabled inner one lets an
// outer one take the drag or scroll.
template <typename Wants>
PointerTarget* FirstAbove(Node* node, Component** component, Wants wants) {
  for (Node* n = node; n; n = n->parent()) {
    for (const auto& c : n->components()) {
      auto* target = dynamic_cast<PointerTarget*>(c.get());
      if (target && wants(*target) && target->AcceptsPointer()) {
        if (component) *component = c.get();
        return target;
      }
    }
  }
  return nullptr;
}

void ForEachTarget(Node& node, const std::function<void(PointerTarget&)>& visit) {
  for (const auto& c : node.components()) {
    if (auto* target = dynamic_cast<PointerTarget*>(c.get())) visit(*target);
  }
}

}  // namespace

PointerTarget* PointerDispatcher::DragHandlerFor(Node* node, Component** component) {
  return FirstAbove(node, component, [](const PointerTarget& t) { return t.HandlesDrag(); });
}

PointerTarget* PointerDispatcher::ScrollHandlerFor(Node* node, Component** component) {
  return FirstAbove(node, component, [](const PointerTarget& t) { return t.HandlesScroll(); });
}

// Null also when the press was taken only for a possible drag, since such a record has no press
// component.
Node* PointerDispatcher::Pressed(int pointer_id) const {
  auto it = presses_.find(pointer_id);
  if (it == presses_.end() || !it->second.component) return nullptr;
  return it->second.component->node();
}

std::vector<const Node*> PointerDispatcher::PressedNodes() const {
  std::vector<const Node*> nodes;
  for (const auto& [id, press] : presses_) {
    if (press.component) nodes.push_back(press.component->node());
  }
  return nodes;
}

bool PointerDispatcher::IsHovering(const Node& node) const {
  for (const auto& [id, path] : hovered_) {
    for (const NodeRef& n : path)
      if (n.get() == &node) return true;
  }
  return false;
}

// Compares the old and new paths from hit node to root and notifies only the difference. Moving
// from button A to button B in the same panel gives A an exit and B an enter, and the panel hears
// nothing. Exits run innermost first, enters outermost first.
void PointerDispatcher::UpdateHover(int pointer_id, Node* hit, const PointerEventData& data) {
  std::vector<NodeRef> now;
  for (Node* n = hit; n; n = n->parent()) now.emplace_back(n);
  std::vector<NodeRef>& before = hovered_[pointer_id];
  auto contains = [](const std::vector<NodeRef>& path, Node* node) {
    return std::any_of(path.begin(), path.end(), [&](const NodeRef& r) { return r.get() == node; });
  };
  std::vector<NodeRef> old = std::move(before);
  // Stored before any callback runs, so a handler that asks IsHovering gets the new path.
  before = now;
  for (const NodeRef& n : old) {
    if (n && !contains(now, n.get())) {
      ForEachTarget(*n, [&](PointerTarget& t) { t.OnPointerExit(data); });
    }
  }
  for (auto it = now.rbegin(); it != now.rend(); ++it) {
    if (*it && !contains(old, it->get())) {
      // Only enter is filtered by AcceptsPointer; exit goes out regardless, so a control disabled
      // while hovered can still drop its highlight.
      ForEachTarget(**it, [&](PointerTarget& t) {
        if (t.AcceptsPointer()) t.OnPointerEnter(data);
      });
    }
  }
  if (hovered_[pointer_id].empty()) hovered_.erase(pointer_id);
}

namespace {

// Takes the topmost window camera that sees the node's layer; when none does, chosen stays null
// and the default view is used.
CameraView ViewOf(const World& world, const Node& node, int output_width, int output_height) {
  const Camera* chosen = nullptr;
  for (const Camera* camera : WindowCamerasTopFirst(world)) {
    if (!camera || camera->SeesLayer(node.layer())) {
      chosen = camera;
      break;
    }
  }
  return CameraView::For(chosen, output_width, output_height, true);
}

}  // namespace

Vec2 PointerDispatcher::WindowPositionOf(const World& world, const Node& node, int output_width,
                                         int output_height) {
  CameraView view = ViewOf(world, node, output_width, output_height);
  Vec2 center = node.WorldTransform().Apply(node.LocalRect().center());
  return view.ToPixels(center);
}

RectF PointerDispatcher::WindowRectOf(const World& world, const Node& node, int output_width,
                                      int output_height) {
  CameraView view = ViewOf(world, node, output_width, output_height);
  const RectF r = node.WorldTransform().ApplyRect(node.LocalRect());
  const Vec2 a = view.ToPixels({r.x, r.y}), b = view.ToPixels({r.right(), r.top()});
  // Window y runs opposite to canvas y, so the corners are sorted again: a (100, 400) and b (300,
  // 350) give x 100, y 350, 200 wide and 50 high.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void PointerDispatcher::Dispatch(World& world, const PointerEvent& event, int output_width,
                                 int output_height) {
  if (event.phase == PointerPhase::Down && !multi_touch_) {
    for (const auto& [id, press] : presses_)
      if (id != event.pointer_id) return;  // another finger holds the screen
  }
  if (event.phase != PointerPhase::Down && event.pointer_id != 0 &&
      !presses_.count(event.pointer_id) && !hovered_.count(event.pointer_id)) {
    return;  // a finger whose press was ignored
  }
  last_position_[event.pointer_id] = event.position;
  PointerEventData data;
  data.pointer_id = event.pointer_id;
  data.window_position = event.position;
  HitResult hit = HitTest(world, event.position, output_width, output_height);
  data.hit = hit.node;
  // With nothing hit there is no camera to take the point from, so the default view supplies it
  // and a drag over empty space still gets positions.
  data.world_position =
      hit.node
          ? hit.world
          : CameraView::For(nullptr, output_width, output_height, true).ToWorld(event.position);

  const bool lifts = event.phase == PointerPhase::Up || event.phase == PointerPhase::Cancel;
  // Fingers hover only while they touch; the mouse always does.
  if (!lifts || event.pointer_id == 0) UpdateHover(event.pointer_id, hit.node, data);

  if (event.phase == PointerPhase::Down) {
    Component* component = nullptr;
    PointerTarget* target = HandlerFor(hit.node, &component);
    if (!target || !target->AcceptsPointer()) {
      selected_.reset();
      // Nothing takes the press, but a scroll view behind bare content may still take a drag.
      component = nullptr;
      target = nullptr;
    }
    Component* drag_component = nullptr;
    PointerTarget* drag_target = DragHandlerFor(hit.node, &drag_component);
    // No record is kept for a press nobody wants, so in single-touch mode it does not block other
    // pointers.
    if (!target && !drag_target) return;
    Press& press = presses_[event.pointer_id];
    press = {Ref<Component>(component),
             target,
             Ref<Component>(drag_component),
             drag_target,
             event.position,
             data.world_position,
             data.world_position};
    data.press_world_position = data.world_position;
    if (target) {
      // Set before OnPointerDown so that the handler can already read which control was pressed.
      selected_ = component->node();
      data.pressed = component->node();
      target->OnPointerDown(data);
    }
    return;
  }

  auto it = presses_.find(event.pointer_id);
  if (it == presses_.end()) return;
  Press& live = it->second;
  data.press_world_position = live.press_world;
  data.world_delta = data.world_position - live.last_world;
  data.pressed = live.component ? live.component->node() : nullptr;
  live.last_world = data.world_position;

  if (event.phase == PointerPhase::Move) {
    if (!live.dragging && live.drag_component) {
      Vec2 moved = event.position - live.press_window;
      // Squared lengths avoid a root. At the default 96 dpi the threshold is about 18.9 pixels,
      // 357 squared: a move of (15, 12) gives 369 and starts a drag, (15, 11) gives 346 and does
      // not.
      if (moved.x * moved.x + moved.y * moved.y >= drag_threshold_ * drag_threshold_) {
        live.dragging = true;
        data.dragging = true;
        Press copy = live;
        // When another component takes the drag, as a scroll view around a button does, the
        // pressed one is released now; released_early then keeps it from getting moves or a second
        // release.
        if (copy.component && copy.drag_component.get() != copy.component.get()) {
          live.released_early = true;
          copy.target->OnPointerUp(data);
        }
        if (copy.drag_component) copy.drag_target->OnDragBegin(data);
      }
    }
    // Read again because the block above may have changed the record. The move that starts a drag
    // therefore also delivers the first OnDrag, right after OnDragBegin.
    Press copy = presses_[event.pointer_id];
    data.dragging = copy.dragging;
    if (copy.component && !copy.released_early) copy.target->OnPointerMove(data);
    if (copy.dragging && copy.drag_component) copy.drag_target->OnDrag(data);
    return;
  }

  // Copied and erased before the callbacks, so during them Pressed() no longer reports this
  // pointer.
  Press press = live;
  presses_.erase(it);
  data.dragging = press.dragging;
  if (press.component && !press.released_early) press.target->OnPointerUp(data);
  if (press.dragging && press.drag_component) press.drag_target->OnDragEnd(data);
  // A cancelled press or one that became a drag never clicks. Climbing from the release point
  // means that letting go over a button's label still counts as the button, and AcceptsPointer is
  // asked again because OnPointerUp may have disabled it.
  if (event.phase == PointerPhase::Up && !press.dragging && press.component) {
    Component* released_on = nullptr;
    HandlerFor(hit.node, &released_on);
    if (released_on == press.component.get() && press.target->AcceptsPointer()) {
      press.target->OnPointerClick(data);
    }
  }
  // Comes after release and click; the null node makes the new path empty, so the finger's hovered
  // nodes get their exit.
  if (lifts && event.pointer_id != 0) UpdateHover(event.pointer_id, nullptr, data);
}

void PointerDispatcher::DispatchWheel(World& world, const WheelEvent& event, int output_width,
                                      int output_height) {
  // Wheel events carry no position, so the one Dispatch stored for pointer 0 is used.
  Vec2 at = last_position_.count(0) ? last_position_[0] : Vec2{};
  PointerEventData data;
  data.window_position = at;
  data.scroll_delta = event.delta;
  HitResult hit = HitTest(world, at, output_width, output_height);
  data.hit = hit.node;
  data.world_position = hit.world;
  Component* component = nullptr;
  if (PointerTarget* target = ScrollHandlerFor(hit.node, &component)) target->OnScroll(data);
}

}  // namespace pw
