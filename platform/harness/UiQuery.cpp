/*
 * Answers a script's questions by walking the world's live node trees afresh on each call.
 * Candidates are gathered by name or by click binding whether shown or not, then narrowed to the
 * shown ones or the one drawn on top, and the choice is tested with the pointer dispatcher's hit
 * test. Positions are in window pixels of the engine's current output size. The nodes handed back
 * stay the tree's own, so a pointer is good only while its node lives.
 */
#include "platform/harness/UiQuery.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/base/CharConv.h"
#include "platform/core/Camera.h"
#include "platform/core/DrawList.h"
#include "platform/core/RectMask.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/input/PointerDispatcher.h"
#include "platform/input/PointerTarget.h"

namespace pw {
namespace {

// Visits a node before its children, which gives hierarchy order, and goes on below a match, so a
// match nested in another is found too.
void CollectNamed(Node& node, std::string_view name, std::vector<Node*>& out) {
  if (node.name() == name) out.push_back(&node);
  for (const auto& child : node.children()) CollectNamed(*child, name, out);
}

void CollectBound(Node& node, std::string_view method, const std::optional<std::string>& arg,
                  std::vector<Node*>& out) {
  for (const BoundHandler& h : node.bound_handlers()) {
    if (h.event != "onClick" || h.method != method) continue;
    if (arg && UiQuery::ArgText(node, method) != *arg) {
      // "5" and "5.0" name the same number.
      const auto* d = std::get_if<double>(&h.arg);
      char* end = nullptr;
      double wanted = std::strtod(arg->c_str(), &end);
      // The whole of `arg` must parse as a number: "5.0" matches a bound double 5, while "5x"
      // stops at the x and is passed over. An argument bound as an integer matches by its text
      // alone.
      if (!d || end == arg->c_str() || *end || wanted != *d) continue;
    }
    out.push_back(&node);
    // One match is enough; a node with several matching bindings is listed once.
    break;
  }
  for (const auto& child : node.children()) CollectBound(*child, method, arg, out);
}

// A node counts as inside itself, and a null node is inside nothing.
bool IsInside(const Node* node, const Node& ancestor) {
  for (const Node* n = node; n; n = n->parent())
    if (n == &ancestor) return true;
  return false;
}

}  // namespace

bool UiQuery::Shown(const Node& node) {
  return node.active_in_hierarchy() && !node.destroy_pending();
}

std::vector<Node*> UiQuery::ShownOnly(const std::vector<Node*>& nodes) {
  std::vector<Node*> shown;
  for (Node* n : nodes)
    if (Shown(*n)) shown.push_back(n);
  return shown;
}

std::vector<Node*> UiQuery::Named(std::string_view name_or_path) const {
  std::vector<Node*> found;
  World& world = engine_.world();
  // A slash makes it a path, which yields at most one node per root; the current screen is asked
  // first, so its node leads the result.
  if (name_or_path.find('/') != std::string_view::npos) {
    Node* screen = engine_.screens().current_root();
    if (screen) {
      if (Node* n = screen->FindPath(name_or_path)) found.push_back(n);
    }
    for (const auto& root : world.roots()) {
      if (root.get() == screen) continue;
      if (Node* n = root->FindPath(name_or_path)) found.push_back(n);
    }
    return found;
  }
  for (const auto& root : world.roots()) CollectNamed(*root, name_or_path, found);
  return found;
}

std::vector<Node*> UiQuery::BoundTo(std::string_view method,
                                    const std::optional<std::string>& arg) const {
  std::vector<Node*> found;
  for (const auto& root : engine_.world().roots()) CollectBound(*root, method, arg, found);
  return found;
}

// The first click binding to `method` decides. Empty text stands alike for no binding, no argument
// and an empty string.
std::string UiQuery::ArgText(const Node& control, std::string_view method) {
  for (const BoundHandler& h : control.bound_handlers()) {
    if (h.event != "onClick" || h.method != method) continue;
    if (const auto* i = std::get_if<std::int64_t>(&h.arg)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&h.arg)) {
      return ShortestText(*d);
    }
    if (const auto* b = std::get_if<bool>(&h.arg)) return *b ? "true" : "false";
    if (const auto* s = std::get_if<std::string>(&h.arg)) return *s;
    return "";
  }
  return "";
}

Node* UiQuery::Topmost(const std::vector<Node*>& nodes) const {
  if (nodes.empty()) return nullptr;
  if (nodes.size() == 1) return nodes.front();
  // Rank counts draw items from the front, so 0 is topmost; -1 marks a candidate for which nothing
  // has been drawn yet.
  std::map<const Node*, int> rank;
  for (Node* n : nodes) rank[n] = -1;
  int next = 0;
  std::vector<Camera*> cameras;
  for (Camera* c : DrawList::Cameras(engine_.world()))
    if (!c->target) cameras.push_back(c);
  std::reverse(cameras.begin(), cameras.end());
  // With no camera drawing to the window, one pass over all layers stands in.
  if (cameras.empty()) cameras.push_back(nullptr);
  DrawList list;
  for (const Camera* camera : cameras) {
    list.Build(engine_.world(), camera ? camera->layer_mask : 0xffffffffu);
    const auto& items = list.items();
    for (auto it = items.rbegin(); it != items.rend(); ++it, ++next) {
      for (const Node* n = it->node; n; n = n->parent()) {
        auto found = rank.find(n);
        // An item counts for every candidate above it in the tree, and the first one met sticks.
        // If a button's label is drawn last, the button gets the label's rank 0 and its own
        // background at rank 1 changes nothing. `next` runs on from camera to camera.
        if (found != rank.end() && found->second < 0) found->second = next;
      }
    }
  }
  Node* best = nullptr;
  int best_rank = 0;
  for (Node* n : nodes) {
    const int r = rank[n];
    if (r < 0) continue;
    // A candidate and its ancestor can share a rank; the strict comparison keeps the one listed
    // first.
    if (!best || r < best_rank) {
      best = n;
      best_rank = r;
    }
  }
  return best ? best : nodes.back();
}

Result<Vec2> UiQuery::TouchPoint(const Node& node) const {
  if (!Shown(node)) return MakeError("'" + Describe(node) + "' is hidden");
  World& world = engine_.world();
  const int w = engine_.output_width(), h = engine_.output_height();
  const Vec2 at = PointerDispatcher::WindowPositionOf(world, node, w, h);
  // A control scrolled out of its viewport is hidden by the viewport's mask, not by what the
  // hit test finds there instead.
  for (const Node* n = node.parent(); n; n = n->parent()) {
    if (!n->GetComponent<RectMask>()) continue;
    const RectF view = PointerDispatcher::WindowRectOf(world, *n, w, h);
    if (at.x < view.x || at.y < view.y || at.x >= view.right() || at.y >= view.top())
      return MakeError("'" + Describe(node) + "' is scrolled out of the view of '" + Describe(*n) +
                       "'");
  }
  if (at.x < 0 || at.y < 0 || at.x >= w || at.y >= h)
    return MakeError("'" + Describe(node) + "' is outside the window");
  const HitResult hit = PointerDispatcher::HitTest(world, at, w, h);
  if (!hit.node)
    return MakeError("nothing at the centre of '" + Describe(node) + "' takes touches");
  // A hit on a descendant is fine, such as a label inside the button asked for.
  if (!IsInside(hit.node, node)) {
    return MakeError("'" + Describe(node) + "' is covered by '" + Describe(*hit.node) + "'");
  }
  Component* component = nullptr;
  PointerTarget* target = PointerDispatcher::HandlerFor(hit.node, &component);
  // A handler found above `node` says nothing about `node` itself, so its refusal is not reported
  // here.
  if (target && IsInside(component->node(), node) && !target->AcceptsPointer())
    return MakeError("'" + Describe(node) + "' does not take touches now (not interactable)");
  return at;
}

bool UiQuery::Reachable(const Node& node) const {
  if (!Shown(node)) return false;
  World& world = engine_.world();
  const int w = engine_.output_width(), h = engine_.output_height();
  const RectF rect = PointerDispatcher::WindowRectOf(world, node, w, h);
  // Nine points, the centre first: a 300 pixel wide rectangle is tried at 150, 50 and 250 across.
  // Points off the window are skipped, so a node wholly outside is unreachable.
  for (float fy : {0.5f, 1.0f / 6, 5.0f / 6}) {
    for (float fx : {0.5f, 1.0f / 6, 5.0f / 6}) {
      const Vec2 at{rect.x + rect.w * fx, rect.y + rect.h * fy};
      if (at.x < 0 || at.y < 0 || at.x >= w || at.y >= h) continue;
      const HitResult hit = PointerDispatcher::HitTest(world, at, w, h);
      // Empty space counts as reachable here, whereas TouchPoint reports it as an error.
      if (!hit.node || IsInside(hit.node, node)) return true;
    }
  }
  return false;
}

std::string UiQuery::Describe(const Node& node) {
  const std::string path = node.Path();
  if (!node.parent()) return path;
  const std::size_t slash = path.find('/');
  // Drops the root's name: "Menu/Panel/Play" reads "Panel/Play".
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace pw
