/*
 * Keeps the tree's ownership, activity and layout consistent. Structural changes pass
 * CheckMutable, move a unique_ptr between child lists, then push the new world and activity down
 * the subtree before the World syncs its behaviours. Layout is not cached: sizes, positions and
 * transforms are worked out on each call by recursing up to the root, which hangs in a fixed
 * canvas. Destruction inside a world is handed to the World's queue.
 */
#include "platform/core/Node.h"

#include <algorithm>

#include "platform/core/World.h"

namespace pw {

Node::Node(std::string name) : name_(std::move(name)) {}

// Default member destruction would run in reverse declaration order and free components_ before
// children_, hence the explicit clears.
Node::~Node() {
  // Children go first so their handles read empty before this node's do.
  children_.clear();
  components_.clear();
}

Node* Node::child(std::size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

// Also returns 0 for a root outside any world.
int Node::sibling_index() const {
  if (!parent_) {
    if (!world_) return 0;
    const auto& roots = world_->roots();
    for (std::size_t i = 0; i < roots.size(); ++i)
      if (roots[i].get() == this) return static_cast<int>(i);
    return 0;
  }
  const auto& siblings = parent_->children_;
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  return 0;
}

Status Node::CheckMutable() const {
  // Looks only at this node's own world, so a tree outside a world can always be changed.
  if (world_ && world_->walking()) {
    return MakeError("cannot change the tree at '" + Path() + "' while it is being walked");
  }
  return Status::Ok();
}

Status Node::SetSiblingIndex(int index) {
  if (!parent_) return MakeError("a root has no siblings to reorder");
  if (auto st = CheckMutable(); !st) return st;
  auto& siblings = parent_->children_;
  int from = sibling_index();
  int last = static_cast<int>(siblings.size()) - 1;
  // A negative or too large index means the last place.
  int to = index < 0 || index > last ? last : index;
  if (from == to) return Status::Ok();
  auto moving = std::move(siblings[from]);
  siblings.erase(siblings.begin() + from);
  // The index is the final position, counted after the erase: moving A to 2 in A B C D leaves B C
  // D, then gives B C A D.
  siblings.insert(siblings.begin() + to, std::move(moving));
  return Status::Ok();
}

// The parameter owns the child, so a refusal frees it along with its subtree.
Result<Node*> Node::AddChild(std::unique_ptr<Node> child) {
  if (!child) return MakeError("no node to add");
  if (auto st = CheckMutable(); !st) return st.error();
  if (child->world_ && child->world_->walking())
    return MakeError("the child's tree is being walked");
  // Starts at this node, so adding a node to itself is refused too; a cycle would make the nodes
  // own each other.
  for (Node* n = this; n; n = n->parent_)
    if (n == child.get()) return MakeError("a node cannot become its own descendant");
  Node* raw = child.get();
  raw->parent_ = this;
  children_.push_back(std::move(child));
  // The order matters: RefreshActive reads world_, and SyncBehaviours must see the final active
  // flags.
  raw->SetWorldRecursive(world_);
  raw->RefreshActive(active_in_hierarchy_);
  if (world_) world_->SyncBehaviours(*raw);
  return raw;
}

Node* Node::CreateChild(std::string name) {
  auto added = AddChild(std::make_unique<Node>(std::move(name)));
  return added ? added.value() : nullptr;
}

// Only unlinks: world_ and the active flags keep their old values until AddChild sets them again.
// Whoever drops the result frees the subtree.
std::unique_ptr<Node> Node::DetachFromParent() {
  if (!parent_) return nullptr;
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const auto& c) { return c.get() == this; });
  if (it == siblings.end()) return nullptr;
  std::unique_ptr<Node> self = std::move(*it);
  siblings.erase(it);
  parent_ = nullptr;
  return self;
}

Status Node::SetParent(Node* new_parent) {
  if (!new_parent) return MakeError("SetParent needs a parent; use World::AddRoot for roots");
  if (new_parent == parent_) return Status::Ok();
  if (auto st = CheckMutable(); !st) return st;
  for (Node* n = new_parent; n; n = n->parent_)
    if (n == this) return MakeError("a node cannot become its own descendant");
  std::unique_ptr<Node> self;
  if (parent_) {
    self = DetachFromParent();
  } else if (world_) {
    self = world_->TakeRoot(this);
  }
  if (!self) return MakeError("SetParent on a node nobody owns; use AddChild");
  auto added = new_parent->AddChild(std::move(self));
  if (!added) return added.error();
  return Status::Ok();
}

Node* Node::FindInSubtree(std::string_view name) {
  if (name_ == name) return this;
  for (const auto& child : children_)
    if (Node* found = child->FindInSubtree(name)) return found;
  return nullptr;
}

// Takes the first child with a matching name at each level and never backtracks to a later sibling
// of the same name.
Node* Node::FindPath(std::string_view path) {
  Node* current = this;
  while (!path.empty() && current) {
    std::size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Empty segments are skipped, so "/A//B" finds the same node as "A/B".
    if (head.empty()) continue;
    Node* next = nullptr;
    for (const auto& c : current->children_) {
      if (c->name_ == head) {
        next = c.get();
        break;
      }
    }
    current = next;
  }
  return current;
}

void Node::SetActive(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  // A root counts as having an active parent only while it is in a world.
  bool parent_active = parent_ ? parent_->active_in_hierarchy_ : world_ != nullptr;
  bool was = active_in_hierarchy_;
  RefreshActive(parent_active);
  // Under an inactive parent only active_self_ changes, so there is nothing to sync.
  if (world_ && was != active_in_hierarchy_) world_->SyncBehaviours(*this);
}

void Node::RefreshActive(bool parent_active) {
  active_in_hierarchy_ = parent_active && active_self_ && world_ != nullptr;
  for (auto& child : children_) child->RefreshActive(active_in_hierarchy_);
}

void Node::SetWorldRecursive(World* world) {
  world_ = world;
  for (auto& child : children_) child->SetWorldRecursive(world);
}

// Equal anchors give size_ itself; anchors 0 to 1 with size -20 in a parent 1080 wide give 1060.
Vec2 Node::ComputeRectSize(const Node& node, Vec2 parent_size) {
  return {(node.anchor_max_.x - node.anchor_min_.x) * parent_size.x + node.size_.x,
          (node.anchor_max_.y - node.anchor_min_.y) * parent_size.y + node.size_.y};
}

Vec2 Node::ComputeLocalOffset(const Node& node, Vec2 parent_size, Vec2 parent_pivot) {
  // The anchor box in the parent's space, whose origin is the parent's pivot.
  float min_x = (node.anchor_min_.x - parent_pivot.x) * parent_size.x;
  float max_x = (node.anchor_max_.x - parent_pivot.x) * parent_size.x;
  float min_y = (node.anchor_min_.y - parent_pivot.y) * parent_size.y;
  float max_y = (node.anchor_max_.y - parent_pivot.y) * parent_size.y;
  // The node's pivot picks a point inside the anchor box. With a parent 1080 wide, pivot 0.5 and
  // anchors 0 to 1, the box runs from -540 to 540: pivot 0 gives -540, pivot 0.5 gives 0.
  return {min_x + (max_x - min_x) * node.pivot_.x, min_y + (max_y - min_y) * node.pivot_.y};
}

namespace {
// Roots hang in the reference canvas, centred on the origin.
constexpr Vec2 kCanvasSize{1080, 1920};
constexpr Vec2 kCanvasPivot{0.5f, 0.5f};
}  // namespace

Vec2 Node::RectSize() const {
  Vec2 parent_size = parent_ ? parent_->RectSize() : kCanvasSize;
  return ComputeRectSize(*this, parent_size);
}

Vec3 Node::LocalPosition() const {
  Vec2 parent_size = parent_ ? parent_->RectSize() : kCanvasSize;
  Vec2 parent_pivot = parent_ ? parent_->pivot_ : kCanvasPivot;
  Vec2 offset = ComputeLocalOffset(*this, parent_size, parent_pivot);
  return {position_.x + offset.x, position_.y + offset.y, position_.z};
}

void Node::SetLocalPosition(Vec3 local) {
  Vec3 current = LocalPosition();
  // Moving by the difference cancels the anchor offset: at offset -540, position 10 is local -530,
  // and asking for -500 sets position 40.
  position_ = position_ + (local - current);
}

RectF Node::LocalRect() const {
  Vec2 s = RectSize();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Affine2 Node::WorldTransform() const {
  Vec3 local = LocalPosition();
  Affine2 mine{{scale_.x, scale_.y}, {local.x, local.y}};
  // The parent's scale also applies to this node's offset: local x 10 under a parent at 100 with
  // scale 2 lands at 120.
  return parent_ ? mine.Then(parent_->WorldTransform()) : mine;
}

float Node::WorldOpacity() const {
  float o = opacity_;
  for (Node* p = parent_; p; p = p->parent_) o *= p->opacity_;
  return o;
}

Component& Node::AddComponent(std::unique_ptr<Component> component) {
  // Taken before the move empties the pointer; the component must not be null.
  Component& ref = *component;
  component->node_ = this;
  components_.push_back(std::move(component));
  // Runs once node_ is set and the component is listed, so the hook can already reach its node.
  ref.OnAttached();
  if (world_ && ref.AsBehaviour()) world_->SyncBehaviours(*this);
  return ref;
}

// Outside a world, the discarded result of DetachFromParent deletes this node before the call
// returns, so it must not be used afterwards. A node with neither world nor parent is only
// flagged.
void Node::Destroy() {
  if (destroy_pending_) return;
  destroy_pending_ = true;
  if (world_) {
    world_->QueueDestroy(*this);
  } else if (parent_) {
    // Outside a world nothing is walking this tree; free it now.
    DetachFromParent();
  }
}

const BoundHandler* Node::FindBoundHandler(std::string_view event) const {
  for (const BoundHandler& h : bound_handlers_)
    if (h.event == event) return &h;
  return nullptr;
}

std::string Node::Path() const { return parent_ ? parent_->Path() + "/" + name_ : name_; }

}  // namespace pw
