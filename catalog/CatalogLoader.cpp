/*
 * Turns resource paths into parsed catalogue tables. A TableSource delivers the JSON for a path,
 * from a folder or from the engine's resources, and LoadInto passes it to the parser for that kind
 * of table. The public loaders run this for each path in turn and stop at the first error, so a
 * caller gets either the complete set or an error, never part of one.
 */
#include "catalog/CatalogLoader.h"

#include <fstream>
#include <sstream>

#include "catalog/ArtPaths.h"
#include "platform/resources/Resources.h"

namespace pennywhim {

TableSource FolderTableSource(std::filesystem::path root) {
  return [root = std::move(root)](std::string_view path) -> pw::Result<nlohmann::json> {
    // "Data/AvatarA" becomes Data/AvatarA.json under the root.
    const auto file = root / (std::string(path) + ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) return pw::MakeError("table \"" + std::string(path) + "\": not found");
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, malformed text comes back as a discarded value, which has to be tested
    // before the result is used.
    auto json = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) {
      return pw::MakeError("table \"" + std::string(path) + "\": not valid JSON");
    }
    return json;
  };
}

TableSource ResourceTableSource(pw::Resources& resources) {
  return [&resources](std::string_view path) -> pw::Result<nlohmann::json> {
    auto table = resources.LoadTable(path);
    if (!table)
      return pw::MakeError("table \"" + std::string(path) + "\": " + table.error().message);
    return (*table)->json();
  };
}

namespace {

// Fetches, parses and stores one table. An error from the source or the parser is passed on as it
// is, and `out` is written only after both have succeeded.
template <typename Table, typename Parse>
pw::Status LoadInto(const TableSource& source, const std::string& path, Parse parse, Table& out) {
  auto json = source(path);
  if (!json) return json.error();
  auto table = parse(path, *json);
  if (!table) return table.error();
  out = std::move(*table);
  return {};
}

}  // namespace

pw::Result<AvatarCatalogues> LoadAvatarCatalogues(const TableSource& source) {
  AvatarCatalogues catalogues;
  for (int category = 0; category < kAvatarCategoryCount; ++category) {
    auto status = LoadInto(source, AvatarTablePath(category), ParseAvatarData,
                           catalogues.avatar[static_cast<std::size_t>(category)]);
    if (!status) return status.error();
  }
  for (int palette = 0; palette < kPaletteCount; ++palette) {
    auto status = LoadInto(source, PaletteTablePath(palette), ParseColorData,
                           catalogues.palettes[static_cast<std::size_t>(palette)]);
    if (!status) return status.error();
  }
  return catalogues;
}

pw::Result<std::array<SceneData, kSceneTableCount>> LoadSceneCatalogues(const TableSource& source) {
  std::array<SceneData, kSceneTableCount> tables;
  // Scene categories start at 1 while the array starts at 0: category 1, "Data/SceneB", lands in
  // slot 0 and category 6 in slot 5.
  for (int category = 1; category <= kSceneTableCount; ++category) {
    auto status = LoadInto(source, SceneTablePath(category), ParseSceneData,
                           tables[static_cast<std::size_t>(category - 1)]);
    if (!status) return status.error();
  }
  return tables;
}

pw::Result<CategoryItemCount> LoadCountTable(const TableSource& source, std::string_view path) {
  CategoryItemCount counts;
  auto status = LoadInto(source, std::string(path), ParseCategoryItemCount, counts);
  if (!status) return status.error();
  return counts;
}

}  // namespace pennywhim
