#pragma once
// Routes pointer events to PointerTargets by hit-testing the drawn UI rectangles, topmost first
// (cameras by depth, then each camera's drawing order reversed).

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
  // `output_width/height`: the window's pixel size, which the canvas is fitted to.
  void Dispatch(World& world, const PointerEvent& event, int output_width, int output_height);

  static HitResult HitTest(const World& world, Vec2 window_position, int output_width,
                           int output_height);
  // The nearest PointerTarget at or above `node`, with the component that carries it.
  static PointerTarget* HandlerFor(Node* node, Component** component);
  // The window pixel at the centre of a node's rectangle, under the camera that draws it.
  static Vec2 WindowPositionOf(const World& world, const Node& node, int output_width,
                               int output_height);

 private:
  struct Press {
    Ref<Component> component;
    PointerTarget* target = nullptr;
    Vec2 press_world;
    Vec2 last_world;
  };
  std::map<int, Press> presses_;
};

}  // namespace pw
