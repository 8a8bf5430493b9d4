/*
 * Lifts the avatar and its buttons clear of a window, and puts them back on Close. Bind supplies
 * the nodes, and missing ones are skipped. Open stores each local position in homes_ before moving
 * anything, and open_ stops a second Open from storing lifted positions as homes.
 */
#include "avatar/PaletteRoom.h"

#include <algorithm>
#include <limits>

#include "platform/core/Node.h"

namespace pennywhim {
namespace {

pw::RectF WorldRect(const pw::Node& n) { return n.WorldTransform().ApplyRect(n.LocalRect()); }

// Moves `node` by `by` canvas units, in its parent's space.
void MoveBy(pw::Node& node, pw::Vec2 by) {
  const pw::Node* parent = node.parent();
  if (!parent) return;
  const pw::Affine2 to_world = parent->WorldTransform();
  if (!to_world.Invertible()) return;
  // The shift is added in world space and then converted back, so under a parent scaled by 2 a
  // move of 10 changes the local position by 5.
  const pw::Vec2 world = node.WorldPosition() + by;
  const pw::Vec2 local = to_world.Inverse().Apply(world);
  node.SetLocalPosition({local.x, local.y, node.LocalPosition().z});
}

}  // namespace

void PaletteRoom::Bind(pw::Node* window, pw::Node* avatar, pw::Node* undo, pw::Node* redo,
                       pw::Node* dice) {
  window_ = window;
  avatar_ = avatar;
  undo_ = undo;
  redo_ = redo;
  dice_ = dice;
}

void PaletteRoom::Open() {
  pw::Node* window = window_.get();
  if (!window || open_) return;
  homes_.clear();
  for (const pw::NodeRef* n : {&avatar_, &undo_, &redo_, &dice_}) {
    if (*n) homes_.push_back({*n, (*n)->LocalPosition()});
  }
  open_ = true;
  // The window's top, whatever its layout: the buttons' lowest edge rises above it, the avatar
  // with them (its feet stand level with the buttons).
  const float top = WorldRect(*window).top();
  float lowest = std::numeric_limits<float>::infinity();
  for (const pw::NodeRef* b : {&undo_, &redo_}) {
    if (*b) lowest = std::min(lowest, WorldRect(**b).y);
  }
  if (lowest == std::numeric_limits<float>::infinity()) return;
  // With the window's top at 300, a margin of 10 and the lowest edge at 250, the lift is 60;
  // buttons already high enough stay put.
  const float lift = std::max(0.0f, top + kMargin - lowest);
  for (const pw::NodeRef* n : {&avatar_, &undo_, &redo_}) {
    if (*n) MoveBy(**n, {0, lift});
  }
  pw::Node* dice = dice_.get();
  pw::Node* redo = redo_.get();
  if (dice && redo) {
    // Measured after the lift, so the dice lands above redo's new place.
    const pw::RectF r = WorldRect(*redo);
    const pw::RectF d = WorldRect(*dice);
    const pw::Vec2 target{r.center().x, r.top() + kMargin + d.h / 2};
    MoveBy(*dice, target - d.center());
  }
}

void PaletteRoom::Close() {
  for (const Home& h : homes_) {
    if (pw::Node* n = h.node.get()) n->SetLocalPosition(h.at);
  }
  homes_.clear();
  open_ = false;
}

}  // namespace pennywhim
