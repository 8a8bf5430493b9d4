#pragma once
// Routes pointer events to PointerTargets by hit-testing the drawn UI rectangles, topmost first
// (cameras by depth, then each camera's drawing order reversed). Keeps, per pointer, the pressed
// target, whether a drag began (after the drag threshold, in window pixels), and the hovered path
// for enter/exit; and the control pressed last ("selected"), which button handlers read to find
// which of many similar controls was used.

#include <map>
#include <vector>

#include "platform/core/CameraView.h"
#include "platform/core/Component.h"
#include "platform/core/Trackable.h"
#include "platform/input/InputEvent.h"
#include "platform/input/PointerTarget.h"

namespace pw {

class World;

struct HitResult {
  Node* node = nullptr;  // the graphic's node
  Vec2 world;            // the point in canvas units under that graphic's camera
};

class PointerDispatcher {
 public:
  // A finger must travel half a centimetre before a press becomes a drag.
  static float DragThresholdForDpi(float dpi) { return dpi * 0.5f / 2.54f; }

  PointerDispatcher() : drag_threshold_(DragThresholdForDpi(96)) {}

  // `output_width/height`: the window's pixel size, which the canvas is fitted to.
  void Dispatch(World& world, const PointerEvent& event, int output_width, int output_height);
  // The wheel, at the mouse pointer's last position.
  void DispatchWheel(World& world, const WheelEvent& event, int output_width, int output_height);

  float drag_threshold() const { return drag_threshold_; }
  void set_drag_threshold(float pixels) { drag_threshold_ = pixels; }
  // Single-touch mode: while one pointer is down, presses of others are ignored until it lifts.
  bool multi_touch() const { return multi_touch_; }
  void set_multi_touch(bool on) { multi_touch_ = on; }

  // The node whose target holds pointer `id` pressed now (null when none).
  Node* Pressed(int pointer_id) const;
  // Those nodes for every pointer down now.
  std::vector<const Node*> PressedNodes() const;
  // The control pressed last, kept after release until another press lands (empty when that
  // press met no control).
  Node* selected() const { return selected_.get(); }
  void set_selected(Node* node) { selected_ = node; }
  // Whether the pointer is over `node` or one of its descendants (for pointers that hover).
  bool IsHovering(const Node& node) const;

  static HitResult HitTest(const World& world, Vec2 window_position, int output_width,
                           int output_height);
  // The nearest PointerTarget at or above `node`, with the component that carries it.
  static PointerTarget* HandlerFor(Node* node, Component** component);
  // The nearest target at or above `node` that handles drags (or scrolling) and takes input.
  static PointerTarget* DragHandlerFor(Node* node, Component** component);
  static PointerTarget* ScrollHandlerFor(Node* node, Component** component);
  // The window pixel at the centre of a node's rectangle, under the camera that draws it.
  static Vec2 WindowPositionOf(const World& world, const Node& node, int output_width,
                               int output_height);
  // The node's rectangle in window pixels (x, y the top-left corner, y down).
  static RectF WindowRectOf(const World& world, const Node& node, int output_width,
                            int output_height);

 private:
  struct Press {
    Ref<Component> component;
    PointerTarget* target = nullptr;
    Ref<Component> drag_component;
    PointerTarget* drag_target = nullptr;
    Vec2 press_window;
    Vec2 press_world;
    Vec2 last_world;
    bool dragging = false;
    bool released_early = false;  // the press target got its release when a drag began
  };
  void UpdateHover(int pointer_id, Node* hit, const PointerEventData& data);

  std::map<int, Press> presses_;
  std::map<int, std::vector<NodeRef>> hovered_;  // hit node first, then its ancestors
  std::map<int, Vec2> last_position_;
  NodeRef selected_;
  float drag_threshold_;
  bool multi_touch_ = true;
};

}  // namespace pw
