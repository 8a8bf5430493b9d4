#pragma once
// The live display tree: the current screen's root plus roots kept across screens. The world runs
// the behaviours' lifecycle, guards the tree while it is walked, and destroys nodes at the end of
// the frame.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Node.h"
#include "platform/core/Services.h"

namespace pw {

class World {
 public:
  explicit World(Services* services = nullptr) : services_(services) {}
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Services* services() const { return services_; }
  void set_services(Services* services) { services_ = services; }

  // Roots are drawn in order; a new root comes last. Behaviours below it wake up now. Refused
  // (null, the node is dropped) during a walk.
  Node* AddRoot(std::unique_ptr<Node> root);
  // Takes a root out of the world (its behaviours are disabled, not destroyed).
  std::unique_ptr<Node> TakeRoot(Node* root);
  const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }

  // Depth-first search of every root, in drawing order.
  Node* Find(std::string_view name) const;

  // Visits every node depth first. While the visit runs, structural changes (SetParent, AddChild,
  // sibling moves) are refused; Destroy is allowed, as it is deferred.
  void Walk(const std::function<void(Node&)>& visit);
  bool walking() const { return walk_depth_ > 0; }

  // Start (once) and Update for every enabled behaviour, in hierarchy order. Behaviours added
  // during the pass run from the next frame.
  void UpdateBehaviours();

  // Removes the nodes destroyed this frame (OnDisable, OnDestroy, then free).
  void FlushDestroys();
  // Destroys every root now (screen teardown).
  void Clear();

  // Lifecycle bookkeeping, called by nodes and behaviours.
  void QueueDestroy(Node& node);
  void SyncBehaviours(Node& subtree);

 private:
  void DestroyNow(std::unique_ptr<Node> node);
  std::unique_ptr<Node> TakeRootForDestroy(Node* root);

  Services* services_ = nullptr;
  std::vector<std::unique_ptr<Node>> roots_;
  std::vector<NodeRef> pending_destroy_;
  int walk_depth_ = 0;
};

}  // namespace pw
