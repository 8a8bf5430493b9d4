/*
 * Moves the content node inside the viewport and keeps scroll bars and listeners informed. Drags,
 * the wheel, scroll bars and direct calls each compute a wanted position, most of them correct it
 * with CalculateOffset, and all write it through SetContentPosition, which leaves a disabled axis
 * alone. Step runs once per Update: while a drag lasts it measures the velocity, and afterwards it
 * uses that velocity for the glide or springs the content back to its edge. ReportIfMoved ends
 * each of these paths and compares with the last reported position, so repeated calls at one place
 * stay silent.
 */
#include "platform/widgets/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Node.h"
#include "platform/core/RectMask.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/screen/FieldReader.h"
#include "platform/widgets/Scrollbar.h"
#include "platform/widgets/WidgetUtil.h"

namespace pw {
namespace {

// A critically damped spring toward `target`, as a camera follows: smooth and never overshooting.
float SmoothDamp(float current, float target, float& velocity, float smooth_time, float dt) {
  smooth_time = std::max(0.0001f, smooth_time);
  const float omega = 2.0f / smooth_time;
  const float x = omega * dt;
  // A cheap approximation of e to the power -x that stays between 0 and 1 for long frames too, so
  // the spring cannot blow up. From rest at 0 toward 10, with a smooth time and a frame of 0.1 s
  // each, x is 2, this is about 0.147 and the output about 5.6.
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // True when the step reached or crossed the target from either side; it then lands exactly there
  // with zero velocity. The division needs a dt above zero, which Step ensures.
  if ((target - current > 0) == (output > target)) {
    output = target;
    velocity = (output - target) / dt;
  }
  return output;
}

// How far the content follows a finger that pulls it `over` units past its edge.
float RubberDelta(float over, float view_size) {
  if (view_size <= 0) return over;
  // The result grows ever more slowly and stays below view_size: in a view of 500, a pull of 100
  // gives about 49.5.
  return (1 - (1 / ((std::fabs(over) * 0.55f / view_size) + 1))) * view_size *
         (over < 0 ? -1.0f : 1.0f);
}

}  // namespace

RectF ScrollView::ViewBounds() const { return node() ? node()->LocalRect() : RectF{}; }

RectF ScrollView::ContentBounds() const {
  Node* c = content.get();
  if (!c) return {};
  RectF r = c->LocalRect();
  Vec3 p = c->LocalPosition();
  Affine2 t{{c->scale().x, c->scale().y}, {p.x, p.y}};
  RectF bounds = t.ApplyRect(r);
  // Content smaller than the view behaves as if it filled it, hanging by its pivot.
  RectF view = ViewBounds();
  // The missing length is added on the side away from the pivot. Content 200 high in a view of 500
  // with pivot y 1 has its bottom lowered by 300 while its top stays, so it rests against the top
  // edge.
  const Vec2 pivot = c->pivot();
  if (bounds.w < view.w) {
    float excess = view.w - bounds.w;
    bounds.x -= excess * pivot.x;
    bounds.w = view.w;
  }
  if (bounds.h < view.h) {
    float excess = view.h - bounds.h;
    bounds.y -= excess * pivot.y;
    bounds.h = view.h;
  }
  return bounds;
}

Vec2 ScrollView::ContentPosition() const {
  Node* c = content.get();
  return c ? c->LocalPosition().xy() : Vec2{};
}

void ScrollView::SetContentPosition(Vec2 position) {
  Node* c = content.get();
  if (!c) return;
  Vec3 now = c->LocalPosition();
  if (!horizontal) position.x = now.x;
  if (!vertical) position.y = now.y;
  if (position.x != now.x || position.y != now.y)
    c->SetLocalPosition({position.x, position.y, now.z});
}

// Returns the correction that closes a gap between content and viewport edges once the content has
// moved by `delta`; zero means no gap. ContentBounds is at least as large as the view, so an axis
// cannot have a gap at both ends. The 0.001 tolerance keeps rounding errors from waking the
// spring.
Vec2 ScrollView::CalculateOffset(Vec2 delta) const {
  Vec2 offset;
  if (movement == ScrollMovement::Unrestricted) return offset;
  RectF content_bounds = ContentBounds();
  RectF view = ViewBounds();
  const float cmin_x = content_bounds.x + delta.x, cmax_x = content_bounds.right() + delta.x;
  const float cmin_y = content_bounds.y + delta.y, cmax_y = content_bounds.top() + delta.y;
  if (horizontal) {
    const float min_offset = view.x - cmin_x, max_offset = view.right() - cmax_x;
    if (min_offset < -0.001f)
      offset.x = min_offset;
    else if (max_offset > 0.001f)
      offset.x = max_offset;
  }
  if (vertical) {
    const float min_offset = view.y - cmin_y, max_offset = view.top() - cmax_y;
    if (max_offset > 0.001f)
      offset.y = max_offset;
    else if (min_offset < -0.001f)
      offset.y = min_offset;
  }
  return offset;
}

Vec2 ScrollView::normalized_position() const {
  RectF c = ContentBounds(), v = ViewBounds();
  // The share of the hidden length that lies before the viewport: content of 1500 in a view of
  // 500, starting 400 before it, gives 400 / 1000 = 0.4. Content pulled past an edge gives values
  // outside 0..1. Without hidden length the division is avoided and the answer is 0 or 1.
  auto axis = [](float cmin, float csize, float vmin, float vsize) {
    if (csize <= vsize + 0.001f) return vmin > cmin + 0.001f ? 1.0f : 0.0f;
    return (vmin - cmin) / (csize - vsize);
  };
  return {axis(c.x, c.w, v.x, v.w), axis(c.y, c.h, v.y, v.h)};
}

void ScrollView::SetNormalizedPosition(Vec2 position) {
  RectF c = ContentBounds(), v = ViewBounds();
  Vec2 p = ContentPosition();
  if (horizontal) {
    // The inverse of normalized_position: it finds where the content's low edge belongs and shifts
    // the content by the difference. The input is not clamped, so a value outside 0..1 places the
    // content past its edge.
    float target_min = v.x - position.x * (c.w - v.w);
    p.x += target_min - c.x;
  }
  if (vertical) {
    float target_min = v.y - position.y * (c.h - v.h);
    p.y += target_min - c.y;
  }
  SetContentPosition(p);
  velocity_ = {};
  ReportIfMoved();
}

void ScrollView::ScrollIntoView(const RectF& rect) {
  const RectF v = ViewBounds();
  Vec2 delta;
  if (horizontal) {
    if (rect.x < v.x || rect.w >= v.w)
      delta.x = v.x - rect.x;
    else if (rect.right() > v.right())
      delta.x = v.right() - rect.right();
  }
  if (vertical) {
    if (rect.top() > v.top() || rect.h >= v.h)
      delta.y = v.top() - rect.top();
    else if (rect.y < v.y)
      delta.y = v.y - rect.y;
  }
  Vec2 position = ContentPosition() + delta;
  // Bringing a rect near the end to the start edge could open a gap behind the content; the
  // correction closes it at once, for elastic movement too.
  if (movement != ScrollMovement::Unrestricted)
    position = position + CalculateOffset(position - ContentPosition());
  SetContentPosition(position);
  velocity_ = {};
  ReportIfMoved();
}

void ScrollView::ScrollIntoView(const Node& descendant) {
  if (!node()) return;
  // Goes from the descendant's space to the world and back into this node's, so it can sit at any
  // depth below the content.
  const Affine2 to_view = descendant.WorldTransform().Then(node()->WorldTransform().Inverse());
  ScrollIntoView(to_view.ApplyRect(descendant.LocalRect()));
}

void ScrollView::SetHorizontalNormalizedPosition(float x) {
  SetNormalizedPosition({x, normalized_position().y});
}
void ScrollView::SetVerticalNormalizedPosition(float y) {
  SetNormalizedPosition({normalized_position().x, y});
}

void ScrollView::OnDragBegin(const PointerEventData& e) {
  if (!AcceptsPointer()) return;
  dragging_ = true;
  velocity_ = {};
  press_local_ = widgets::ToLocal(*node(), e.world_position);
  content_start_ = ContentPosition();
}

void ScrollView::OnDrag(const PointerEventData& e) {
  if (!dragging_ || !AcceptsPointer()) return;
  Vec2 local = widgets::ToLocal(*node(), e.world_position);
  // Measured from where the drag began, not from the last event, so the rubber band's damping does
  // not build up and the content returns with the finger.
  Vec2 position = content_start_ + (local - press_local_);
  Vec2 offset = CalculateOffset(position - ContentPosition());
  position = position + offset;
  // With the offset added the content sits exactly at its edge; the damped pull is then put back
  // on top. A finger 100 past the left edge of a 500 wide view gives offset -100, and the content
  // ends about 49.5 past the edge.
  if (movement == ScrollMovement::Elastic) {
    RectF view = ViewBounds();
    if (offset.x != 0) position.x -= RubberDelta(offset.x, view.w);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, view.h);
  }
  SetContentPosition(position);
  ReportIfMoved();
}

// The velocity Step measured during the drag is left in place, and the glide starts from it.
void ScrollView::OnDragEnd(const PointerEventData&) { dragging_ = false; }

// Otherwise a view disabled in mid-drag could come back still counted as held, and Step would
// neither glide nor pull back.
void ScrollView::OnDisable() { dragging_ = false; }

void ScrollView::OnScroll(const PointerEventData& e) {
  if (!AcceptsPointer()) return;
  Vec2 delta = e.scroll_delta;
  delta.y = -delta.y;  // wheel up shows what is above
  // A view that scrolls along one axis takes whichever wheel direction is stronger, so a sideways
  // wheel can move a vertical list.
  if (vertical && !horizontal) {
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  } else if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vec2 position = ContentPosition() + delta * scroll_sensitivity;
  if (movement != ScrollMovement::Unrestricted)
    position = position + CalculateOffset(position - ContentPosition());
  SetContentPosition(position);
  velocity_ = {};
  ReportIfMoved();
}

void ScrollView::Start() {
  if (clip && !node()->GetComponent<RectMask>()) node()->AddComponent<RectMask>();
  if (Node* n = horizontal_bar_node_.get()) horizontal_scrollbar = n->GetComponent<Scrollbar>();
  if (Node* n = vertical_bar_node_.get()) vertical_scrollbar = n->GetComponent<Scrollbar>();
  HookScrollbars();
  // Step measures velocity against this position, so it must hold the real one before the first
  // frame.
  previous_position_ = ContentPosition();
  ReportIfMoved();
}

void ScrollView::HookScrollbars() {
  auto hook = [this](Scrollbar* bar, bool is_horizontal) {
    if (!bar) return;
    // Replaces any handler the bar already had. There is no feedback loop: the move ends in
    // ReportIfMoved, which sets the bar without notifying.
    bar->on_value_changed = widgets::Bind<float>(*this, [this, is_horizontal](float value) {
      if (is_horizontal)
        SetHorizontalNormalizedPosition(value);
      else
        SetVerticalNormalizedPosition(value);
    });
  };
  hook(horizontal_scrollbar.get(), true);
  hook(vertical_scrollbar.get(), false);
}

void ScrollView::Update() {
  // Unscaled time keeps scrolling at its normal speed when the game's time is slowed or stopped.
  float dt = services() && services()->time ? static_cast<float>(services()->time->unscaled_delta())
                                            : 1.0f / 60;
  Step(dt);
}

void ScrollView::Step(float dt) {
  if (!content || dt <= 0) return;
  Vec2 offset = CalculateOffset({});
  if (!dragging_ && (offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
    Vec2 position = ContentPosition();
    float* pos[2] = {&position.x, &position.y};
    float* vel[2] = {&velocity_.x, &velocity_.y};
    const float off[2] = {offset.x, offset.y};
    for (int axis = 0; axis < 2; ++axis) {
      // Past an edge the spring takes over from the glide, starting with the glide's speed, so
      // elastic content can run over the edge and swing back. Elsewhere the speed decays by
      // elapsed time, not by frame count: at a rate of 0.135, 1000 units per second fall to about
      // 967 after 1/60 s.
      if (movement == ScrollMovement::Elastic && off[axis] != 0) {
        float speed = *vel[axis];
        *pos[axis] = SmoothDamp(*pos[axis], *pos[axis] + off[axis], speed, elasticity, dt);
        if (std::fabs(speed) < 1) speed = 0;
        *vel[axis] = speed;
      } else if (inertia) {
        *vel[axis] *= std::pow(deceleration_rate, dt);
        // The decay alone would never reach zero; below one unit per second the glide ends.
        if (std::fabs(*vel[axis]) < 1) *vel[axis] = 0;
        *pos[axis] += *vel[axis] * dt;
      } else {
        *vel[axis] = 0;
      }
    }
    if (movement == ScrollMovement::Clamped) {
      position = position + CalculateOffset(position - ContentPosition());
    }
    SetContentPosition(position);
  }
  if (dragging_ && inertia) {
    Vec2 now = ContentPosition();
    // Blending evens out uneven finger events: a frame of 0.02 s takes over a fifth of the new
    // speed. A finger that rests before lifting brings the velocity down toward zero, so the
    // content is not flung.
    Vec2 fresh = (now - previous_position_) * (1 / dt);
    float k = std::min(1.0f, dt * 10);
    velocity_ = velocity_ + (fresh - velocity_) * k;
  }
  previous_position_ = ContentPosition();
  ReportIfMoved();
}

void ScrollView::ReportIfMoved() {
  Vec2 now = ContentPosition();
  if (reported_once_ && now == reported_position_) return;
  // Recorded before the callbacks fire, so a handler that calls back in here without moving the
  // content does not cause another report.
  reported_once_ = true;
  reported_position_ = now;
  Vec2 normalized = normalized_position();
  RectF c = ContentBounds(), v = ViewBounds();
  if (Scrollbar* bar = horizontal_scrollbar.get()) {
    // Listeners get the raw value, which leaves 0..1 during an overpull; the bars get it clamped.
    bar->SetValueWithoutNotify(std::clamp(normalized.x, 0.0f, 1.0f));
    bar->SetSize(c.w > 0 ? std::clamp(v.w / c.w, 0.0f, 1.0f) : 1);
  }
  if (Scrollbar* bar = vertical_scrollbar.get()) {
    bar->SetValueWithoutNotify(std::clamp(normalized.y, 0.0f, 1.0f));
    bar->SetSize(c.h > 0 ? std::clamp(v.h / c.h, 0.0f, 1.0f) : 1);
  }
  widgets::Fire(on_value_changed, normalized);
  widgets::Fire(template_on_value_changed_);
}

Status ScrollView::Configure(FieldReader& r) {
  if (Status st =
          r.OnlyKnown({"content", "horizontal", "vertical", "movement", "elasticity", "inertia",
                       "decelerationRate", "scrollSensitivity", "horizontalScrollbar",
                       "verticalScrollbar", "onValueChanged", "clip"});
      !st)
    return st;
  int kind = 0;
  // The list is built in full before the loop starts, so all these fields are read even if an
  // early one fails; the first failure in list order is returned.
  for (Status st :
       {r.NodeReference("content", content), r.Bool("horizontal", horizontal),
        r.Bool("vertical", vertical),
        r.Choice("movement", {"elastic", "clamped", "unrestricted"}, kind),
        r.Float("elasticity", elasticity), r.Bool("inertia", inertia),
        r.Float("decelerationRate", deceleration_rate),
        r.Float("scrollSensitivity", scroll_sensitivity),
        r.Callback("onValueChanged", template_on_value_changed_), r.Bool("clip", clip)}) {
    if (!st) return st;
  }
  // The choice names above must stay in the order of the ScrollMovement values, since the index is
  // cast directly.
  movement = static_cast<ScrollMovement>(kind);
  // Scroll bars are nodes with a Scrollbar; their components are looked up at start.
  if (Status st = r.NodeReference("horizontalScrollbar", horizontal_bar_node_); !st) return st;
  return r.NodeReference("verticalScrollbar", vertical_bar_node_);
}

}  // namespace pw
