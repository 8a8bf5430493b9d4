#pragma once
// Something attached to a node: a graphic (Image, Text, SpriteRenderer), a camera, or a behaviour
// with lifecycle hooks. A component lives exactly as long as its node.

#include "platform/core/Trackable.h"

namespace pw {

class Behaviour;

class Component : public Trackable {
 public:
  ~Component() override = default;

  Node* node() const { return node_; }
  // Cheap type probe for the per-frame walks (avoids dynamic_cast on every node).
  virtual Behaviour* AsBehaviour() { return nullptr; }

 protected:
  // Called once when the component joins its node.
  virtual void OnAttached() {}

 private:
  friend class Node;
  Node* node_ = nullptr;
};

}  // namespace pw
