// The cooked placing and theme templates use BoxCollider, PointerEvents, InputField and Animator:
// with the engine's full set of types every one of them must build, and the placed items must
// come out touchable (collider and pointer events present), the bubble with its text field, and
// animated themes with their animations loaded.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/animation/Animator.h"
#include "platform/collision/BoxCollider.h"
#include "platform/input/PointerEvents.h"
#include "platform/widgets/InputField.h"
#include "tests/widgets/WidgetTestSupport.h"

namespace pw::testing {
namespace {

TEST(CookedTemplates, EveryPrefabBuildsWithTheWidgetTypes) {
  const std::filesystem::path root = PW_RESOURCE_DIR;
  if (!std::filesystem::is_directory(root / "Prefab")) GTEST_SKIP() << "no cooked templates";
  auto h = Harness::Start({.resource_root = root});
  ASSERT_TRUE(h.ok()) << h.error().message;
  auto canvas = std::make_unique<Node>("Canvas");
  Node* parent = (*h)->world().AddRoot(std::move(canvas));
  int built = 0, animators = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "Prefab")) {
    if (entry.path().extension() != ".json") continue;
    std::string path = std::filesystem::relative(entry.path(), root).replace_extension().string();
    auto made = (*h)->engine().templates().Instantiate(path, *parent);
    ASSERT_TRUE(made.ok()) << path << ": " << made.error().message;
    Node* n = *made;
    if (n->name().rfind("Image_", 0) == 0 && path.find("Theme") == std::string::npos) {
      EXPECT_NE(n->GetComponent<BoxCollider>(), nullptr) << path;
      EXPECT_NE(n->GetComponent<PointerEvents>(), nullptr) << path;
    }
    if (path == "Prefab/Image_SpeechBubble") {
      EXPECT_NE(n->FindChild<InputField>("InputField"), nullptr);
    }
    ++built;
  }
  (*h)->RunFrames(1);  // animators load their animations as they start
  (*h)->world().Walk([&](Node& node) {
    if (auto* a = node.GetComponent<Animator>()) {
      ++animators;
      EXPECT_NE(a->animation(), nullptr) << node.Path();
    }
  });
  EXPECT_GT(built, 8);
  EXPECT_GT(animators, 0);
}

}  // namespace
}  // namespace pw::testing
