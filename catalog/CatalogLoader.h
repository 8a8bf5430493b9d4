#pragma once
// Loads the catalogue tables from wherever the tables come from (the packaged resources in the
// app, a folder of fixtures in tests). A missing or malformed table is a packaging fault: the
// load fails with a message that names the table and the row.

#include <array>
#include <filesystem>
#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "catalog/CatalogTables.h"
#include "catalog/ItemCodes.h"

namespace pw {
class Resources;
}

namespace pennywhim {

using TableSource = std::function<pw::Result<nlohmann::json>(std::string_view path)>;

// Reads `<root>/<path>.json`, the cooked layout of tables.
TableSource FolderTableSource(std::filesystem::path root);

// The packaged tables, through the engine's resources (cached there while the screen holds
// them). `resources` must outlive the source.
TableSource ResourceTableSource(pw::Resources& resources);

struct AvatarCatalogues {
  std::array<AvatarData, kAvatarCategoryCount> avatar;  // by category, A..U
  std::array<ColorData, kPaletteCount> palettes;        // by palette, A..F
};

// The 21 avatar tables in category order, then the 6 palettes in palette order.
pw::Result<AvatarCatalogues> LoadAvatarCatalogues(const TableSource& source);

// The scene tables of categories 1..6 (B..G); index = category - 1.
pw::Result<std::array<SceneData, kSceneTableCount>> LoadSceneCatalogues(const TableSource& source);

pw::Result<CategoryItemCount> LoadCountTable(const TableSource& source, std::string_view path);

}  // namespace pennywhim
