/*
 * Owns the root nodes and drives the behaviours below them through their lifecycle hooks. Adding
 * or taking a root changes the tree first; SyncBehaviours then compares the state a behaviour
 * should have with its on_ flag and calls hooks only where the two differ. Destroying is split in
 * two: nodes are queued as weak references, and FlushDestroys later detaches and frees them. Hooks
 * may change the tree, so the passes that call them work on a snapshot of weak references and
 * check each one before use.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Behaviour.h"

namespace pw {
namespace {

void CollectBehaviours(Node& node, std::vector<Ref<Behaviour>>& out) {
  for (const auto& c : node.components())
    if (Behaviour* b = c->AsBehaviour()) out.emplace_back(b);
  for (const auto& child : node.children()) CollectBehaviours(*child, out);
}

// A depth count rather than a flag lets walks nest: walking() stays true until the outermost one
// ends, also when the visitor throws.
struct WalkGuard {
  explicit WalkGuard(int& depth) : depth_(depth) { ++depth_; }
  ~WalkGuard() { --depth_; }
  WalkGuard(const WalkGuard&) = delete;
  WalkGuard& operator=(const WalkGuard&) = delete;
  int& depth_;
};

void Visit(Node& node, const std::function<void(Node&)>& visit) {
  visit(node);
  for (const auto& child : node.children()) Visit(*child, visit);
}

}  // namespace

World::~World() { Clear(); }

Node* World::AddRoot(std::unique_ptr<Node> root) {
  if (!root || walking()) return nullptr;
  Node* raw = root.get();
  raw->parent_ = nullptr;
  roots_.push_back(std::move(root));
  raw->SetWorldRecursive(this);
  raw->RefreshActive(true);
  SyncBehaviours(*raw);
  return raw;
}

std::unique_ptr<Node> World::TakeRoot(Node* root) {
  auto it =
      std::find_if(roots_.begin(), roots_.end(), [root](const auto& r) { return r.get() == root; });
  if (it == roots_.end() || walking()) return nullptr;
  std::unique_ptr<Node> taken = std::move(*it);
  roots_.erase(it);
  // The world pointer is cleared before the sync, so no behaviour below still qualifies as enabled
  // and those that were on get OnDisable.
  taken->SetWorldRecursive(nullptr);
  taken->RefreshActive(false);
  SyncBehaviours(*taken);
  return taken;
}

Node* World::Find(std::string_view name) const {
  for (const auto& root : roots_)
    if (Node* found = root->FindInSubtree(name)) return found;
  return nullptr;
}

void World::Walk(const std::function<void(Node&)>& visit) {
  WalkGuard guard(walk_depth_);
  for (std::size_t i = 0; i < roots_.size(); ++i) Visit(*roots_[i], visit);
}

void World::SyncBehaviours(Node& subtree) {
  std::vector<Ref<Behaviour>> behaviours;
  CollectBehaviours(subtree, behaviours);
  for (auto& ref : behaviours) {
    Behaviour* b = ref.get();
    if (!b) continue;
    Node* n = b->node();
    bool should = !b->destroyed_ && b->enabled_ && n->active_in_hierarchy() && n->world() == this &&
                  !n->destroy_pending();
    if (should && !b->on_) {
      if (!b->awoken_) {
        // Set before the call, so a sync started from within Awake cannot run it twice.
        b->awoken_ = true;
        b->Awake();
        if (!ref) continue;
      }
      b->on_ = true;
      b->OnEnable();
    } else if (!should && b->on_) {
      b->on_ = false;
      b->OnDisable();
    }
  }
}

void World::UpdateBehaviours() {
  std::vector<Ref<Behaviour>> behaviours;
  for (const auto& root : roots_) CollectBehaviours(*root, behaviours);
  for (auto& ref : behaviours) {
    Behaviour* b = ref.get();
    if (!b || !b->on_) continue;
    if (!b->started_) {
      b->started_ = true;
      b->Start();
      // Start may have destroyed or disabled its own behaviour, and Update must not follow then.
      if (!ref || !b->on_) continue;
    }
    b->Update();
  }
}

void World::QueueDestroy(Node& node) { pending_destroy_.emplace_back(&node); }

// The whole subtree is switched off before the first OnDestroy runs, and memory goes last.
// destroyed_ is set ahead of OnDisable so that a sync started by that hook cannot enable the
// behaviour again. One that never awoke gets no OnDestroy.
void World::DestroyNow(std::unique_ptr<Node> node) {
  std::vector<Ref<Behaviour>> behaviours;
  CollectBehaviours(*node, behaviours);
  for (auto& ref : behaviours) {
    Behaviour* b = ref.get();
    if (!b) continue;
    b->destroyed_ = true;
    if (b->on_) {
      b->on_ = false;
      b->OnDisable();
    }
  }
  for (auto& ref : behaviours) {
    Behaviour* b = ref.get();
    if (b && b->awoken_) b->OnDestroy();
  }
  node.reset();
}

void World::FlushDestroys() {
  // Destroying may queue more destroys (OnDestroy hooks); keep going until none are left.
  while (!pending_destroy_.empty()) {
    std::vector<NodeRef> batch;
    // Swapping empties the queue, so requests made by hooks land in the next batch. A node queued
    // twice, or already freed with its parent, reads as null below and is skipped.
    batch.swap(pending_destroy_);
    for (auto& ref : batch) {
      Node* node = ref.get();
      if (!node) continue;
      std::unique_ptr<Node> owned =
          node->parent() ? node->DetachFromParent() : TakeRootForDestroy(node);
      if (owned) DestroyNow(std::move(owned));
    }
  }
}

std::unique_ptr<Node> World::TakeRootForDestroy(Node* root) {
  auto it =
      std::find_if(roots_.begin(), roots_.end(), [root](const auto& r) { return r.get() == root; });
  if (it == roots_.end()) return nullptr;
  std::unique_ptr<Node> taken = std::move(*it);
  roots_.erase(it);
  return taken;
}

void World::Clear() {
  while (!roots_.empty()) {
    std::unique_ptr<Node> root = std::move(roots_.back());
    roots_.pop_back();
    DestroyNow(std::move(root));
  }
  pending_destroy_.clear();
}

}  // namespace pw
