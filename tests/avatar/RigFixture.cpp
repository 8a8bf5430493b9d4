/*
 * Starts a harness on the real resources, builds avatar rigs from their template and puts named
 * sprites on their nodes. SetUp makes the harness and the root that BuildRig needs, and the root
 * owns each finished rig. BuildRig reports a failure and returns null, so callers check the
 * pointer before they dress it.
 */
#include "tests/avatar/RigFixture.h"

#include "platform/resources/Resources.h"
#include "platform/screen/TemplateInstantiator.h"

namespace pennywhim::testing {

void RigFixture::SetUp() {
  auto h = pw::Harness::Start({.resource_root = PW_RESOURCE_DIR});
  ASSERT_TRUE(h.ok()) << h.error().message;
  h_ = std::move(h).value();
  root_ = h_->world().AddRoot(std::make_unique<pw::Node>("Root"));
}

pw::Node* RigFixture::BuildRig() {
  auto tpl = h_->engine().resources().LoadTemplate("Prefab/GO_Avatar");
  EXPECT_TRUE(tpl.ok()) << tpl.error().message;
  if (!tpl.ok()) return nullptr;
  auto rig = h_->engine().templates().Build(**tpl, root_);
  EXPECT_TRUE(rig.ok()) << rig.error().message;
  if (!rig.ok()) return nullptr;
  auto added = root_->AddChild(std::move(rig).value());
  return added.ok() ? *added : nullptr;
}

void RigFixture::Wear(pw::Node& rig, const char* node, const std::string& code) {
  pw::Node* n = rig.FindInSubtree(node);
  ASSERT_NE(n, nullptr) << node;
  auto* sprite = n->GetComponent<pw::SpriteRenderer>();
  ASSERT_NE(sprite, nullptr) << node;
  // The sprite has no texture; its name carries the code, as in "Images/Avatar/K/K002U".
  sprite->sprite =
      std::make_shared<pw::Sprite>(nullptr, "Images/Avatar/" + code.substr(0, 1) + "/" + code);
  n->SetActive(true);
}

}  // namespace pennywhim::testing
