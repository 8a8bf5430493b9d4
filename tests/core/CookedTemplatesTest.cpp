// Every template the asset cooker wrote must load and build with the engine's component types, so
// a field the engine does not know (a typo, an old name) fails here rather than on screen. Types
// the app registers later (controllers) are the only accepted gap.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/resources/Resources.h"
#include "platform/screen/TemplateInstantiator.h"

namespace pw {
namespace {

TEST(CookedTemplatesTest, EveryCookedTemplateBuilds) {
  const std::filesystem::path root = PW_RESOURCE_DIR;
  if (!std::filesystem::is_directory(root / "Prefab")) GTEST_SKIP() << "no cooked templates";
  Resources resources(root);
  ComponentFactory factory;
  TemplateInstantiator templates(resources, factory);
  int built = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "Prefab")) {
    if (entry.path().extension() != ".json") continue;
    std::string path = std::filesystem::relative(entry.path(), root).replace_extension().string();
    auto source = resources.LoadTemplate(path);
    ASSERT_TRUE(source.ok()) << source.error().message;
    auto tree = templates.Build(**source);
    if (!tree.ok() && tree.error().message.find("unknown component type") != std::string::npos) {
      continue;  // an app type, registered by the app
    }
    EXPECT_TRUE(tree.ok()) << path << ": " << tree.error().message;
    ++built;
  }
  EXPECT_GT(built, 0);
}

}  // namespace
}  // namespace pw
