#pragma once
// Finds what a script names in the live display tree, the way a person sees the screen: nodes by
// name or path, controls by the handler their click is bound to, which of several is drawn on
// top, and whether a finger on a node would reach it or something else is in the way.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/core/Geometry.h"

namespace pw {

class Engine;
class Node;

class UiQuery {
 public:
  explicit UiQuery(Engine& engine) : engine_(engine) {}

  // "a/b/c": that path below the current screen's root (or below another root of the world);
  // otherwise every node of that name, in hierarchy order.
  std::vector<Node*> Named(std::string_view name_or_path) const;
  static bool Shown(const Node& node);
  static std::vector<Node*> ShownOnly(const std::vector<Node*>& nodes);

  // Nodes whose click ("onClick") a template bound to `method`, with the bound argument written
  // as `arg` when one is given.
  std::vector<Node*> BoundTo(std::string_view method, const std::optional<std::string>& arg) const;
  // How a bound argument reads in a script ("5", "true", "name"; empty for none).
  static std::string ArgText(const Node& control, std::string_view method);

  // Of `nodes`, the one drawn on top: the first a hit test meets, reading each node's subtree;
  // nodes that draw nothing rank below the others, later in hierarchy order first.
  Node* Topmost(const std::vector<Node*>& nodes) const;

  // The window pixel a finger would press to touch `node` (its centre), or why it cannot: the
  // node is not shown, or something else on top takes the touch there.
  Result<Vec2> TouchPoint(const Node& node) const;

  // Whether a finger could reach some of `node` at all: at one of a few points spread over its
  // rectangle nothing outside it takes the touch (a list under an open window is out of reach).
  bool Reachable(const Node& node) const;

  // A node as a script would name it: its path below its root.
  static std::string Describe(const Node& node);

 private:
  Engine& engine_;
};

}  // namespace pw
