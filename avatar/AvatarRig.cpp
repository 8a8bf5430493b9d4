/*
 * Looks up the avatar's sprite nodes once and gives the dressing code small operations on them.
 * Bind must succeed first: it fills the name table that Find reads and sets the resources that
 * Exists and SetSprite load from. The static helpers accept a null node and then do nothing or
 * return a neutral value, so callers can pass the result of Find straight on.
 */
#include "avatar/AvatarRig.h"

#include <vector>

#include "avatar/AvatarCategories.h"
#include "platform/core/Node.h"
#include "platform/core/SpriteRenderer.h"
#include "platform/resources/Resources.h"

namespace pennywhim {

// The views point at string literals, which live as long as the program; nodes_ uses them as keys
// and relies on that.
const std::vector<std::string_view>& AvatarRig::NodeNames() {
  static const std::vector<std::string_view> kNames = {
      "SR_SkinFace",   "SR_SkinFaceS",  "SR_SkinBody",   "SR_SkinBodyS",  "SR_SkinBodyL",
      "GO_Eyebrow",    "GO_Eye",        "GO_EyeB",       "GO_EyeS",       "GO_EyeT",
      "GO_EyeK",       "GO_EyeM",       "GO_Mouth",      "GO_MouthM",     "GO_FaceB",
      "GO_FaceS",      "GO_FaceL",      "GO_FaceM",      "GO_FaceU",      "GO_FaceAdorment",
      "GO_HairFrontB", "GO_HairFrontW", "GO_HairFrontS", "GO_HairFrontL", "GO_HairFrontA",
      "GO_HairBackB",  "GO_HairBackS",  "GO_HairBackL",  "GO_HairBackA",  "GO_HairAddB",
      "GO_HairAddS",   "GO_HairAddL",   "GO_HairAddA",   "GO_ShirtB",     "GO_ShirtH",
      "GO_ShirtS",     "GO_Pants",      "GO_Socks",      "GO_Shoes",      "GO_Necklace",
      "GO_Earring",    "GO_Hat",        "GO_Glass",      "GO_Wing",       "GO_Tail"};
  return kNames;
}

// Accepts either the rig node itself or a node above it. The root is recorded only after each name
// was found with a sprite renderer, so a first Bind that fails leaves bound() false.
pw::Status AvatarRig::Bind(pw::Node& root, pw::Resources& resources) {
  pw::Node* rig = root.name() == "GO_Avatar" ? &root : root.FindInSubtree("GO_Avatar");
  if (!rig) return pw::MakeError("the avatar rig \"GO_Avatar\" is missing");
  nodes_.clear();
  for (std::string_view name : NodeNames()) {
    pw::Node* node = rig->FindInSubtree(name);
    if (!node || !node->GetComponent<pw::SpriteRenderer>()) {
      return pw::MakeError("the avatar rig has no sprite node \"" + std::string(name) + "\"");
    }
    nodes_[name] = node;
  }
  root_ = rig;
  resources_ = &resources;
  return pw::Status::Ok();
}

// Gives null for a name that is not in NodeNames, even if the rig has such a node.
pw::Node* AvatarRig::Find(std::string_view name) const {
  auto it = nodes_.find(name);
  return it == nodes_.end() ? nullptr : it->second.get();
}

pw::SpriteRenderer* AvatarRig::Renderer(std::string_view name) const {
  pw::Node* node = Find(name);
  return node ? node->GetComponent<pw::SpriteRenderer>() : nullptr;
}

pw::Node* AvatarRig::MainNode(int category) const { return Find(MainNodeName(category)); }

// Misses are remembered as well as hits, since dressing often asks for variants that an item
// doesn't have.
bool AvatarRig::Exists(const std::string& path) {
  auto it = exists_.find(path);
  if (it != exists_.end()) return it->second;
  const bool found = resources_ && resources_->Exists(path);
  exists_.emplace(path, found);
  return found;
}

// A missing path clears the old image, so the node never keeps showing the previous item.
// Visibility is not touched; callers use Show for that.
bool AvatarRig::SetSprite(pw::Node* node, const std::string& path) {
  auto* renderer = node ? node->GetComponent<pw::SpriteRenderer>() : nullptr;
  if (!renderer) return false;
  if (!resources_ || !Exists(path)) {
    renderer->sprite = nullptr;
    return false;
  }
  auto sprite = resources_->LoadSprite(path);
  // Loading can still fail for a path that exists, so the return value depends on the sprite
  // actually obtained.
  renderer->sprite = sprite ? *sprite : nullptr;
  return renderer->sprite != nullptr;
}

// Cuts the path the same way as ItemCodeOfSprite, so "Images/Avatar/F/F0010" gives "F0010", but
// returns a copy that the caller may keep.
std::string AvatarRig::SpriteName(const pw::Node* node) {
  auto* renderer = node ? node->GetComponent<pw::SpriteRenderer>() : nullptr;
  if (!renderer || !renderer->sprite) return {};
  const std::string& path = renderer->sprite->name;
  const std::size_t slash = path.find_last_of("/#");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void AvatarRig::SetTint(pw::Node* node, pw::Color color) {
  if (auto* renderer = node ? node->GetComponent<pw::SpriteRenderer>() : nullptr) {
    renderer->color = color;
  }
}

void AvatarRig::SetOrder(pw::Node* node, int order) {
  if (auto* renderer = node ? node->GetComponent<pw::SpriteRenderer>() : nullptr) {
    renderer->order = order;
  }
}

// A node without a renderer gives 0, which can't be told apart from a real order of 0.
int AvatarRig::Order(const pw::Node* node) {
  auto* renderer = node ? node->GetComponent<pw::SpriteRenderer>() : nullptr;
  return renderer ? renderer->order : 0;
}

void AvatarRig::Show(pw::Node* node, bool shown) {
  if (node) node->SetActive(shown);
}

// Reads the node's own flag only, so a node under a hidden parent still counts as shown. Null
// counts as hidden.
bool AvatarRig::Shown(const pw::Node* node) { return node && node->active_self(); }

}  // namespace pennywhim
