// Every label of every cooked screen and window template, in each of the 14 languages, laid out in
// its real rectangle by the text engine the app draws with: a text that does not fit even at its
// best-fit floor (or that would have to break inside a word) fails here instead of spilling out of
// its button. The sweep reads the cooked templates and the text tables, so layouts added later are
// checked without being listed; a label names its text with "textKey".

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppShell.h"
#include "app/Localization.h"
#include "catalog/CatalogComponents.h"
#include "composition/WorkScreens.h"
#include "platform/core/Node.h"
#include "platform/core/Text.h"
#include "platform/engine/Engine.h"
#include "platform/harness/Harness.h"
#include "platform/resources/Resources.h"
#include "platform/screen/TemplateInstantiator.h"

namespace pennywhim::testing {
namespace {

constexpr pw::Vec2 kCanvas{1080, 1920};

struct Label {
  std::string where;
  const pw::Text* text = nullptr;
  pw::Vec2 box;  // canvas units, the node's scale applied
  float scale = 1;
};

// The labels of a detached tree with the rectangles they get hanging in the reference canvas.
void CollectLabels(const pw::Node& node, pw::Vec2 parent_size, float parent_scale,
                   const std::string& where, std::vector<Label>& out) {
  const pw::Vec2 size = pw::Node::ComputeRectSize(node, parent_size);
  const float scale = parent_scale * std::fabs(node.scale().y);
  const std::string path = where + "/" + node.name();
  if (const auto* text = node.GetComponent<pw::Text>()) {
    out.push_back({path, text, {size.x * scale, size.y * scale}, scale});
  }
  for (std::size_t i = 0; i < node.child_count(); ++i) {
    CollectLabels(*node.child(i), size, scale, path, out);
  }
}

std::vector<std::string> CookedLayouts(const std::filesystem::path& root) {
  std::vector<std::string> paths;
  for (const char* folder : {"Screens", "Prefab"}) {
    if (!std::filesystem::is_directory(root / folder)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      if (entry.path().extension() != ".json") continue;
      paths.push_back(std::filesystem::relative(entry.path(), root).replace_extension().string());
    }
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The app shell on a headless harness, for its texts and its text engine.
struct Shell {
  std::unique_ptr<AppShell> shell;
  std::unique_ptr<pw::Harness> harness;
};

Shell StartShell() {
  Shell out;
  pw::HarnessOptions options;
  options.resource_root = PW_RESOURCE_DIR;
  options.setup = [&out](pw::Engine& engine) {
    AppShellOptions shell_options;
    shell_options.open_audio_device = false;
    shell_options.register_work_screens = InstallWorkScreens;
    auto installed = AppShell::Install(engine, shell_options);
    ASSERT_TRUE(installed.ok()) << installed.error().message;
    out.shell = std::move(installed).value();
    // The picker's rows are templates too; a work screen that hosts a picker registers them.
    if (!engine.components().Find("ButtonView")) RegisterCatalogComponents(engine.components());
  };
  auto harness = pw::Harness::Start(options);
  EXPECT_TRUE(harness.ok()) << harness.error().message;
  if (harness.ok()) out.harness = std::move(harness).value();
  return out;
}

// The size a label is drawn at, showing `shown` in `language`.
pw::TextFit FitLabel(pw::TextRasterizer& raster, const Label& label, const std::string& shown,
                     int language) {
  const pw::Text& t = *label.text;
  pw::TextRequest request;
  request.utf8 = shown;
  request.font_size = t.font_size * label.scale;
  request.h_align = t.h_align;
  request.v_align = t.v_align;
  request.wrap = t.wrap;
  request.language = t.language >= 0 ? t.language : language;
  request.best_fit = t.best_fit;
  request.min_font_size = t.FloorSize() * label.scale;
  request.box_width = static_cast<int>(std::lround(label.box.x));
  request.box_height = static_cast<int>(std::lround(label.box.y));
  auto fit = raster.Fit(request);
  EXPECT_TRUE(fit) << "the text engine did not start";
  return fit ? *fit : pw::TextFit{};
}

// The entries of a side menu are read as one list: in every language each is drawn at the size
// of the others, so none looks smaller than its neighbours ("Сохранение / Загрузка" did).
TEST(TextFitTest, SideMenuEntriesAreDrawnAtOneSizeInEveryLanguage) {
  struct Menu {
    const char* layout;
    std::vector<std::string> keys;
  };
  const Menu menus[] = {
      {"Screens/04.Scene",
       {"scene_menu_reset", "scene_menu_save_load", "scene_menu_settings", "scene_menu_tutorial",
        "scene_menu_more_apps", "scene_menu_exit"}},
      {"Screens/05.Avatar",
       {"avatar_menu_reset", "avatar_menu_settings", "avatar_menu_tutorial",
        "avatar_menu_more_games", "avatar_menu_leave_game"}},
      {"Screens/06.Studio",
       {"studio_menu_settings", "studio_menu_tutorial", "studio_menu_more", "studio_menu_exit"}},
  };
  Shell app = StartShell();
  ASSERT_TRUE(app.shell && app.harness);
  pw::Engine& engine = app.harness->engine();
  const Localization& texts = *app.shell->services().texts;
  for (const Menu& menu : menus) {
    SCOPED_TRACE(menu.layout);
    auto source = engine.resources().LoadTemplate(menu.layout);
    ASSERT_TRUE(source.ok()) << source.error().message;
    auto tree = engine.templates().Build(**source);
    ASSERT_TRUE(tree.ok()) << tree.error().message;
    std::vector<Label> labels;
    CollectLabels(**tree, kCanvas, 1, menu.layout, labels);
    std::erase_if(labels,
                  [](const Label& l) { return l.where.find("/GO_SubMenu/") == std::string::npos; });
    ASSERT_GE(labels.size(), menu.keys.size()) << "the menu's entry labels";
    for (int language = 0; language < Localization::kLanguageCount; ++language) {
      std::vector<float> sizes;
      for (const Label& label : labels) {
        for (const std::string& key : menu.keys) {
          sizes.push_back(
              FitLabel(engine.text_rasterizer(), label, texts.Get(language, key), language)
                  .font_size);
        }
      }
      const float largest = *std::max_element(sizes.begin(), sizes.end());
      for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::string& key = menu.keys[i % menu.keys.size()];
        EXPECT_EQ(sizes[i], largest)
            << texts.Code(language) << ": \"" << texts.Get(language, key) << "\" is drawn at "
            << sizes[i] << ", its neighbours at " << largest;
      }
    }
  }
}

TEST(TextFitTest, EveryLabelOfEveryLayoutFitsItsRectangleInAllLanguages) {
  std::unique_ptr<AppShell> shell;
  pw::HarnessOptions options;
  options.resource_root = PW_RESOURCE_DIR;
  options.setup = [&shell](pw::Engine& engine) {
    AppShellOptions shell_options;
    shell_options.open_audio_device = false;
    shell_options.register_work_screens = InstallWorkScreens;
    auto installed = AppShell::Install(engine, shell_options);
    ASSERT_TRUE(installed.ok()) << installed.error().message;
    shell = std::move(installed).value();
    // The picker's rows are templates too; a work screen that hosts a picker registers them.
    if (!engine.components().Find("ButtonView")) RegisterCatalogComponents(engine.components());
  };
  auto harness = pw::Harness::Start(options);
  ASSERT_TRUE(harness.ok()) << harness.error().message;
  ASSERT_TRUE(shell);
  pw::Engine& engine = (*harness)->engine();
  const Localization& texts = *shell->services().texts;
  pw::TextRasterizer& raster = engine.text_rasterizer();

  const std::vector<std::string> layouts = CookedLayouts(PW_RESOURCE_DIR);
  ASSERT_FALSE(layouts.empty());
  int checked = 0;
  for (const std::string& path : layouts) {
    auto source = engine.resources().LoadTemplate(path);
    ASSERT_TRUE(source.ok()) << path << ": " << source.error().message;
    auto tree = engine.templates().Build(**source);
    ASSERT_TRUE(tree.ok()) << path << ": " << tree.error().message;
    std::vector<Label> labels;
    CollectLabels(**tree, kCanvas, 1, path, labels);
    for (const Label& label : labels) {
      const pw::Text& t = *label.text;
      if (!t.key.empty()) {
        EXPECT_TRUE(texts.Has(0, t.key)) << label.where << ": no text \"" << t.key << "\"";
      }
      for (int language = 0; language < Localization::kLanguageCount; ++language) {
        // A label without a key shows what the layout wrote, in whatever language is on.
        const std::string shown = t.key.empty() ? t.text : texts.Get(language, t.key);
        if (shown.empty()) continue;
        pw::TextRequest request;
        request.utf8 = shown;
        request.font_size = t.font_size * label.scale;
        request.h_align = t.h_align;
        request.v_align = t.v_align;
        request.wrap = t.wrap;
        request.language = t.language >= 0 ? t.language : language;
        request.best_fit = t.best_fit;
        request.min_font_size = t.FloorSize() * label.scale;
        request.box_width = static_cast<int>(std::lround(label.box.x));
        request.box_height = static_cast<int>(std::lround(label.box.y));
        ASSERT_GT(request.box_width, 0) << label.where;
        ASSERT_GT(request.box_height, 0) << label.where;
        auto fit = raster.Fit(request);
        ASSERT_TRUE(fit) << "the text engine did not start";
        EXPECT_TRUE(fit->fits) << label.where << " in " << texts.Code(language) << ": \"" << shown
                               << "\" does not fit " << request.box_width << " x "
                               << request.box_height << " even at " << fit->font_size;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 14) << "the sweep found the labels";
}

}  // namespace
}  // namespace pennywhim::testing
