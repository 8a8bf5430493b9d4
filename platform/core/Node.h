#pragma once
// A node of the display tree. The parent owns its children; everything else refers to a node with
// a NodeRef. Positions are canvas units, y up, with the origin at the parent's pivot; a node's
// rectangle hangs in its parent's rectangle by its anchors (see TEMPLATES.md).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/core/CallbackTable.h"
#include "platform/core/Component.h"
#include "platform/core/Geometry.h"
#include "platform/core/Trackable.h"

namespace pw {

class World;

// A handler a template bound to one of the node's components by name ("onClick": "OnClickPlay",
// or {"method": "OnClickAd", "arg": 3}). The node keeps these names so that tools and tests can
// find a control the way the code names it, without knowing the app.
struct BoundHandler {
  std::string event;   // the component's field: "onClick", "onValueChanged", ...
  std::string method;  // the published handler's name
  CallbackArg arg;     // the bound argument, or none
};

class Node : public Trackable {
 public:
  explicit Node(std::string name = "");
  ~Node() override;

  // Identity.
  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  int layer() const { return layer_; }
  void set_layer(int layer) { layer_ = layer; }

  // Activity: a node is active in the hierarchy when it and all its ancestors are active.
  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void SetActive(bool active);

  // Hierarchy. Structural changes are refused while the tree is being walked.
  Node* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  std::size_t child_count() const { return children_.size(); }
  Node* child(std::size_t index) const;
  int sibling_index() const;
  Status SetSiblingIndex(int index);
  Status SetAsLastSibling() { return SetSiblingIndex(-1); }

  // Takes ownership of `child` as the last child; returns it.
  Result<Node*> AddChild(std::unique_ptr<Node> child);
  // A new empty child (never fails outside a walk; returns nullptr inside one).
  Node* CreateChild(std::string name);
  // Moves this node under `new_parent` (nullptr: not allowed; use World::AddRoot). Local position,
  // scale and size are kept, as the template gave them.
  Status SetParent(Node* new_parent);

  // Search: this subtree, depth first in child order, the node itself first.
  Node* FindInSubtree(std::string_view name);
  // "A/B/C": a path of child names below this node; "" is this node.
  Node* FindPath(std::string_view path);
  // The first node named `name` in the subtree that has a component T.
  template <typename T>
  T* FindChild(std::string_view name);

  // Transform.
  const Vec3& position() const { return position_; }  // anchored position
  void set_position(Vec3 position) { position_ = position; }
  const Vec3& scale() const { return scale_; }
  void set_scale(Vec3 scale) { scale_ = scale; }
  const Vec2& size() const { return size_; }
  void set_size(Vec2 size) { size_ = size; }
  const Vec2& pivot() const { return pivot_; }
  void set_pivot(Vec2 pivot) { pivot_ = pivot; }
  const Vec2& anchor_min() const { return anchor_min_; }
  const Vec2& anchor_max() const { return anchor_max_; }
  void SetAnchors(Vec2 min, Vec2 max) {
    anchor_min_ = min;
    anchor_max_ = max;
  }
  float opacity() const { return opacity_; }
  void set_opacity(float opacity) { opacity_ = opacity; }

  // The pivot's position in the parent's space (what moving tweens change).
  Vec3 LocalPosition() const;
  void SetLocalPosition(Vec3 local);
  Vec2 RectSize() const;
  // The rectangle in the node's own space (origin at the pivot).
  RectF LocalRect() const;
  Affine2 WorldTransform() const;
  Vec2 WorldPosition() const { return WorldTransform().offset; }
  float WorldOpacity() const;

  // Layout helpers the draw walk uses with its parent's values already known.
  static Vec2 ComputeRectSize(const Node& node, Vec2 parent_size);
  static Vec2 ComputeLocalOffset(const Node& node, Vec2 parent_size, Vec2 parent_pivot);

  // Components.
  template <typename T, typename... Args>
  T& AddComponent(Args&&... args);
  Component& AddComponent(std::unique_ptr<Component> component);
  template <typename T>
  T* GetComponent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Deferred: the node leaves the tree at the end of the frame; NodeRefs read empty afterwards.
  void Destroy();
  bool destroy_pending() const { return destroy_pending_; }

  // Handlers bound by name to this node's components, in the order they were bound.
  const std::vector<BoundHandler>& bound_handlers() const { return bound_handlers_; }
  void RecordBoundHandler(BoundHandler handler) { bound_handlers_.push_back(std::move(handler)); }
  // The first handler bound to `event`, or null.
  const BoundHandler* FindBoundHandler(std::string_view event) const;

  World* world() const { return world_; }
  // Counts nodes in the subtree in drawing order (the hierarchy index the draw sort uses).
  std::string Path() const;

 private:
  friend class World;
  void SetWorldRecursive(World* world);
  void RefreshActive(bool parent_active);
  Status CheckMutable() const;
  std::unique_ptr<Node> DetachFromParent();

  std::string name_;
  std::string tag_;
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;  // true once attached to a world under active ancestors
  bool destroy_pending_ = false;
  Node* parent_ = nullptr;
  World* world_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<BoundHandler> bound_handlers_;

  Vec3 position_{};
  Vec3 scale_{1, 1, 1};
  Vec2 size_{100, 100};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchor_min_{0.5f, 0.5f};
  Vec2 anchor_max_{0.5f, 0.5f};
  float opacity_ = 1;
};

template <typename T, typename... Args>
T& Node::AddComponent(Args&&... args) {
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *component;
  AddComponent(std::move(component));
  return ref;
}

template <typename T>
T* Node::GetComponent() const {
  for (const auto& c : components_) {
    if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
  }
  return nullptr;
}

template <typename T>
T* Node::FindChild(std::string_view name) {
  if (name_ == name) {
    if (T* c = GetComponent<T>()) return c;
  }
  for (const auto& child : children_) {
    if (T* c = child->FindChild<T>(name)) return c;
  }
  return nullptr;
}

}  // namespace pw
