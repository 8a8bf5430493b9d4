// Every template the asset cooker wrote (window and placing templates, screen layouts) must build
// with the app's full set of component types: the engine's, the shell's and every work screen's
// (InstallWorkScreens, as the binary registers them). A field or type nobody knows, such as
// "unknown component type", fails here rather than on screen. The placing templates must come
// out touchable, the bubble with its text field, and animated themes with their animations.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/AppShell.h"
#include "catalog/CatalogComponents.h"
#include "composition/WorkScreens.h"
#include "platform/animation/Animator.h"
#include "platform/collision/BoxCollider.h"
#include "platform/engine/Engine.h"
#include "platform/harness/Harness.h"
#include "platform/input/PointerEvents.h"
#include "platform/widgets/InputField.h"

namespace pennywhim {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> CookedTemplates(const fs::path& root, const char* folder) {
  std::vector<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
    if (entry.path().extension() != ".json") continue;
    paths.push_back(fs::relative(entry.path(), root).replace_extension().string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(CookedTemplates, EveryTemplateBuildsWithTheAppsTypes) {
  const fs::path root = PW_RESOURCE_DIR;
  ASSERT_TRUE(fs::is_directory(root / "Prefab")) << "no cooked templates under " << root;
  std::unique_ptr<AppShell> shell;
  pw::HarnessOptions options;
  options.resource_root = root;
  options.setup = [&shell](pw::Engine& engine) {
    AppShellOptions shell_options;
    shell_options.open_audio_device = false;
    shell_options.open_url = [](std::string_view) {};
    shell_options.quit = [] {};
    shell_options.register_work_screens = [](pw::Engine& e, const AppServices& services) {
      // The picker's row templates ("Prefab/ButtonView...") belong to the catalogue, whose types
      // each work screen that hosts a picker registers; they are registered here as well so
      // the rows are checked before such a screen lands.
      RegisterCatalogComponents(e.components());
      InstallWorkScreens(e, services);
    };
    auto installed = AppShell::Install(engine, std::move(shell_options));
    ASSERT_TRUE(installed.ok()) << installed.error().message;
    shell = std::move(installed).value();
  };
  auto h = pw::Harness::Start(options);
  ASSERT_TRUE(h.ok()) << h.error().message;
  pw::Engine& engine = (*h)->engine();
  pw::Node* canvas = (*h)->world().AddRoot(std::make_unique<pw::Node>("Canvas"));

  int prefabs = 0;
  for (const std::string& path : CookedTemplates(root, "Prefab")) {
    auto made = engine.templates().Instantiate(path, *canvas);
    ASSERT_TRUE(made.ok()) << path << ": " << made.error().message;
    pw::Node* n = *made;
    if (n->name().rfind("Image_", 0) == 0 && path.find("Theme") == std::string::npos) {
      EXPECT_NE(n->GetComponent<pw::BoxCollider>(), nullptr) << path;
      EXPECT_NE(n->GetComponent<pw::PointerEvents>(), nullptr) << path;
    }
    if (path == "Prefab/Image_SpeechBubble") {
      EXPECT_NE(n->FindChild<pw::InputField>("InputField"), nullptr);
    }
    ++prefabs;
  }
  // Screen layouts carry their controllers: built, not started.
  int screens = 0;
  for (const std::string& path : CookedTemplates(root, "Screens")) {
    auto source = engine.resources().LoadTemplate(path);
    ASSERT_TRUE(source.ok()) << path << ": " << source.error().message;
    auto tree = engine.templates().Build(**source);
    EXPECT_TRUE(tree.ok()) << path << ": " << tree.error().message;
    ++screens;
  }
  (*h)->RunFrames(1);  // animators load their animations as they start
  int animators = 0;
  (*h)->world().Walk([&](pw::Node& node) {
    if (auto* a = node.GetComponent<pw::Animator>()) {
      ++animators;
      EXPECT_NE(a->animation(), nullptr) << node.Path();
    }
  });
  EXPECT_GT(prefabs, 8);
  EXPECT_GE(screens, 6);
  EXPECT_GT(animators, 0);
}

}  // namespace
}  // namespace pennywhim
