#pragma once
// Implemented by components that take pointer input. The dispatcher finds the topmost graphic
// that accepts hits under the pointer, then the nearest node at or above it with a PointerTarget,
// and sends it the press; moves and the release go to the same target; a release over the
// target that was pressed is also a click. Richer handlers (drag thresholds, enter/exit) extend
// this interface.

#include "platform/core/Geometry.h"

namespace pw {

class Node;

struct PointerEventData {
  int pointer_id = 0;
  Vec2 window_position;       // pixels, top-left origin
  Vec2 world_position;        // canvas units
  Vec2 press_world_position;  // where the press began
  Vec2 world_delta;           // since the previous event of this pointer
  Node* hit = nullptr;        // the node under the pointer now (may differ from the target)
};

class PointerTarget {
 public:
  virtual ~PointerTarget() = default;
  virtual void OnPointerDown(const PointerEventData& e) {}
  virtual void OnPointerMove(const PointerEventData& e) {}  // while pressed
  virtual void OnPointerUp(const PointerEventData& e) {}
  virtual void OnPointerClick(const PointerEventData& e) {}
  // Whether this target takes input now (a disabled control lets nothing through to others).
  virtual bool AcceptsPointer() const { return true; }
};

}  // namespace pw
