#pragma once
// The avatar rig on screen: the sprite nodes under "GO_Avatar", found by their names, and the art
// they show. A node's sprite name is the last part of its sprite's path, so an item's main node
// reads back the item code ("Images/Avatar/F/F0010" shows "F0010"); that is how the worn items
// are read back from the rig.
//
// Whether an optional variant exists is asked once per path and remembered: the packaged art
// does not change while the screen is shown, and dressing asks for the same variants often.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/Result.h"
#include "platform/core/Color.h"
#include "platform/core/Trackable.h"

namespace pw {
class Node;
class Resources;
class SpriteRenderer;
}  // namespace pw

namespace pennywhim {

class AvatarRig {
 public:
  // Every node the dressing uses, by name; a rig without one of them fails with its name.
  static const std::vector<std::string_view>& NodeNames();

  // Finds the rig's nodes below `root` (the node named "GO_Avatar", or its parent).
  pw::Status Bind(pw::Node& root, pw::Resources& resources);
  bool bound() const { return root_.get() != nullptr; }

  pw::Node* root() const { return root_.get(); }
  pw::Node* Find(std::string_view name) const;
  pw::SpriteRenderer* Renderer(std::string_view name) const;
  // The main node of a category (0..20).
  pw::Node* MainNode(int category) const;

  bool Exists(const std::string& path);
  // Loads `path` as the node's sprite; a missing sprite leaves the node without an image. Whether
  // the sprite was found.
  bool SetSprite(pw::Node* node, const std::string& path);
  // The last part of the sprite's path; empty without a sprite.
  static std::string SpriteName(const pw::Node* node);
  static void SetTint(pw::Node* node, pw::Color color);
  static void SetOrder(pw::Node* node, int order);
  static int Order(const pw::Node* node);
  static void Show(pw::Node* node, bool shown);
  static bool Shown(const pw::Node* node);

 private:
  pw::NodeRef root_;
  pw::Resources* resources_ = nullptr;
  std::unordered_map<std::string_view, pw::NodeRef> nodes_;
  std::unordered_map<std::string, bool> exists_;
};

}  // namespace pennywhim
