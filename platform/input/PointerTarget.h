#pragma once
// Implemented by components that take pointer input. The dispatcher finds the topmost graphic
// that accepts hits under the pointer, then the nearest node at or above it with a PointerTarget,
// and sends it the press; moves and the release go to the same target; a release over the
// target that was pressed is also a click, unless the pointer moved past the drag threshold
// first. Then the nearest target at or above the pressed node that handles drags gets drag
// begin, drag and drag end (a scroll view under a button scrolls), and the pressed target, if it
// is another one, gets its release at once. Enter and exit go to every target on the path from
// the hit node to the root as the pointer comes and goes; the wheel goes to the nearest target
// that handles scrolling.

#include "platform/core/Geometry.h"

namespace pw {

class Node;

struct PointerEventData {
  int pointer_id = 0;
  Vec2 window_position;       // pixels, top-left origin
  Vec2 world_position;        // canvas units
  Vec2 press_world_position;  // where the press began
  Vec2 world_delta;           // since the previous event of this pointer
  Vec2 scroll_delta;          // wheel steps (OnScroll), y up
  Node* hit = nullptr;        // the node under the pointer now (may differ from the target)
  Node* pressed = nullptr;    // the node whose target took the press
  bool dragging = false;      // the pointer moved past the drag threshold since the press
};

class PointerTarget {
 public:
  virtual ~PointerTarget() = default;
  virtual void OnPointerDown(const PointerEventData& e) {}
  virtual void OnPointerMove(const PointerEventData& e) {}  // while pressed
  virtual void OnPointerUp(const PointerEventData& e) {}
  virtual void OnPointerClick(const PointerEventData& e) {}
  virtual void OnPointerEnter(const PointerEventData& e) {}
  virtual void OnPointerExit(const PointerEventData& e) {}
  // Drags reach targets that answer true here.
  virtual bool HandlesDrag() const { return false; }
  virtual void OnDragBegin(const PointerEventData& e) {}
  virtual void OnDrag(const PointerEventData& e) {}
  virtual void OnDragEnd(const PointerEventData& e) {}
  virtual bool HandlesScroll() const { return false; }
  virtual void OnScroll(const PointerEventData& e) {}
  // Whether this target takes input now (a disabled control lets nothing through to others).
  virtual bool AcceptsPointer() const { return true; }
};

}  // namespace pw
