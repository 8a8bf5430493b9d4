#pragma once
// A scrolling area. The viewport is this node's rectangle; `content` must be a child of it and
// moves inside it (its local position). Drags move the content with the finger, past the edges
// with a rubber band that pulls back when released (elastic), or stopped at the edges (clamped);
// a released drag glides on and slows down (inertia); the wheel scrolls too. The normalised
// position is 0..1 per axis: x 0 shows the content's left edge, y 1 its top. Every movement of
// the content, however caused, reports the new position to `on_value_changed` once per frame.
//
// Children that take touches themselves (a text field in a row) pass drags on by calling the
// On... drag methods; anything that does not handle drags lets them through on its own.

#include <functional>

#include "platform/base/Result.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Trackable.h"
#include "platform/input/PointerTarget.h"

namespace pw {

class Scrollbar;
class FieldReader;

enum class ScrollMovement { Elastic, Clamped, Unrestricted };

class ScrollView : public Behaviour, public PointerTarget {
 public:
  NodeRef content;
  bool horizontal = false;
  bool vertical = true;
  ScrollMovement movement = ScrollMovement::Elastic;
  float elasticity = 0.1f;  // seconds the pull-back takes, roughly
  bool inertia = true;
  float deceleration_rate = 0.135f;  // velocity kept after one second
  float scroll_sensitivity = 60;     // canvas units per wheel step
  Ref<Scrollbar> horizontal_scrollbar, vertical_scrollbar;
  std::function<void(Vec2)> on_value_changed;
  // Clip the content to the viewport (drawing and touches); adds a RectMask at start.
  bool clip = true;

  Vec2 normalized_position() const;
  void SetNormalizedPosition(Vec2 position);
  float horizontal_normalized_position() const { return normalized_position().x; }
  float vertical_normalized_position() const { return normalized_position().y; }
  void SetHorizontalNormalizedPosition(float x);
  void SetVerticalNormalizedPosition(float y);
  // Moves the content the least it takes to bring `rect` (in this node's space) into the
  // viewport, its start edge first when it is larger than the viewport, never past the content's
  // edges (unless the movement is unrestricted). Stops any glide.
  void ScrollIntoView(const RectF& rect);
  // The same for a node inside the content.
  void ScrollIntoView(const Node& descendant);
  Vec2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }
  // The content's rectangle and the viewport's, in this node's space.
  RectF ContentBounds() const;
  RectF ViewBounds() const;

  bool HandlesDrag() const override { return true; }
  bool HandlesScroll() const override { return true; }
  void OnDragBegin(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnDragEnd(const PointerEventData& e) override;
  void OnScroll(const PointerEventData& e) override;
  bool AcceptsPointer() const override { return is_active_and_enabled(); }

  Status Configure(FieldReader& r);
  const char* TypeName() const override { return "ScrollView"; }

  // Runs the glide and pull-back for one frame of `dt` seconds and reports movement; the
  // per-frame update calls it with the frame's real time.
  void Step(float dt);

 protected:
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  Vec2 CalculateOffset(Vec2 delta) const;
  Vec2 ContentPosition() const;
  void SetContentPosition(Vec2 position);
  void ReportIfMoved();
  void HookScrollbars();

 public:
  // Links scroll bars set from code after start.
  void LinkScrollbars() { HookScrollbars(); }

 private:
  bool dragging_ = false;
  Vec2 velocity_;
  Vec2 press_local_;
  Vec2 content_start_;
  Vec2 previous_position_;
  Vec2 reported_position_;
  bool reported_once_ = false;
  std::function<void()> template_on_value_changed_;
  NodeRef horizontal_bar_node_, vertical_bar_node_;
};

}  // namespace pw
