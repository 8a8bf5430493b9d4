// The cooked catalogue tables, read the way the app reads them (through the engine's resources),
// and the agreement between the counts, the tables and the picker button images they name.

#include <gtest/gtest.h>

#include <filesystem>

#include "catalog/ArtPaths.h"
#include "catalog/CatalogLoader.h"
#include "catalog/HtmlColor.h"
#include "catalog/PickerList.h"
#include "platform/resources/Resources.h"

namespace pennywhim {
namespace {

// Runs against the real cooked data. Without a Data folder the skip in SetUp keeps the test bodies
// from running, so a checkout that has not cooked its tables reports skipped tests, not failures.
class CookedCatalogues : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::is_directory(std::filesystem::path(PW_RESOURCE_DIR) / "Data")) {
      GTEST_SKIP() << "no cooked tables in " << PW_RESOURCE_DIR;
    }
  }
  pw::Resources resources{PW_RESOURCE_DIR};
  // Built from resources, so it must stay declared after it: members are initialised in order of
  // declaration.
  TableSource source = ResourceTableSource(resources);
};

// Entries one colour choice spans, by palette (skin, hair, eyes, three make-ups).
constexpr int kEntriesPerChoice[kPaletteCount] = {2, 4, 4, 1, 2, 1};

TEST_F(CookedCatalogues, EveryTableLoadsAndTheCountsFitTheirTables) {
  auto avatar = LoadAvatarCatalogues(source);
  ASSERT_TRUE(avatar.ok()) << avatar.error().message;
  auto scene = LoadSceneCatalogues(source);
  ASSERT_TRUE(scene.ok()) << scene.error().message;
  auto avatarCounts = LoadCountTable(source, kAvatarItemCountPath);
  auto colorCounts = LoadCountTable(source, kColorItemCountPath);
  auto sceneCounts = LoadCountTable(source, kSceneItemCountPath);
  // Stops here if a count table failed to load, since the loops below dereference all three
  // results.
  ASSERT_TRUE(avatarCounts && colorCounts && sceneCounts);

  for (int c = 0; c < kAvatarCategoryCount; ++c) {
    const auto& table = avatar->avatar[static_cast<std::size_t>(c)].Llist;
    ASSERT_FALSE(table.empty()) << AvatarTablePath(c);  // position 0 is the lookup's fallback
    EXPECT_GT(avatarCounts->CountOf(c), 0) << c;
    // A table may hold more rows than its count offers, but not fewer, or a button would point
    // past the end.
    EXPECT_LE(avatarCounts->CountOf(c), static_cast<int>(table.size())) << AvatarTablePath(c);
    for (const auto& row : table) EXPECT_EQ(row.sCode.at(0), AvatarCategoryLetter(c));
  }
  for (int p = 0; p < kPaletteCount; ++p) {
    const auto& table = avatar->palettes[static_cast<std::size_t>(p)].Llist;
    EXPECT_GT(colorCounts->CountOf(p), 0) << p;
    // One choice uses several rows in a row of the palette. Ten hair choices at four entries each,
    // for example, need at least 40 rows.
    EXPECT_LE(colorCounts->CountOf(p) * kEntriesPerChoice[p], static_cast<int>(table.size()))
        << PaletteTablePath(p);
    for (const auto& row : table) EXPECT_TRUE(TryParseHtmlColor(row.sCode)) << row.sCode;
  }
  // Scene categories run from 1 while the counts and loaded tables are indexed from 0, hence c -
  // 1. Category 4, table SceneE, needs two rows for each button.
  for (int c = 1; c <= kSceneTableCount; ++c) {
    const int perButton = c == 4 ? 2 : 1;  // speech bubbles: bubble and text entries
    EXPECT_GT(sceneCounts->CountOf(c - 1), 0) << c;
    EXPECT_LE(sceneCounts->CountOf(c - 1) * perButton,
              static_cast<int>((*scene)[static_cast<std::size_t>(c - 1)].Llist.size()))
        << SceneTablePath(c);
  }
}

TEST_F(CookedCatalogues, EveryPickerButtonHasItsImage) {
  auto avatarCounts = LoadCountTable(source, kAvatarItemCountPath);
  auto colorCounts = LoadCountTable(source, kColorItemCountPath);
  auto sceneCounts = LoadCountTable(source, kSceneItemCountPath);
  auto presets = resources.LoadAtlas(kPresetButtonAtlasPath);
  ASSERT_TRUE(avatarCounts && colorCounts && sceneCounts);
  ASSERT_TRUE(presets.ok()) << presets.error().message;
  // An empty atlas would give an empty preset list, and the loop below would then pass without
  // checking a single preset image.
  ASSERT_FALSE((*presets)->sprites().empty());

  struct List {
    PickerKind kind;
    char letter;
    int count;
  };
  std::vector<List> lists;
  for (int c = 0; c < kAvatarCategoryCount; ++c)
    lists.push_back({PickerKind::kAvatar, AvatarCategoryLetter(c), avatarCounts->CountOf(c)});
  for (int p = 0; p < kPaletteCount; ++p)
    lists.push_back({PickerKind::kColor, PaletteLetter(p), colorCounts->CountOf(p)});
  for (int c = 1; c <= kSceneTableCount; ++c)
    lists.push_back({PickerKind::kScene, SceneCategoryLetter(c), sceneCounts->CountOf(c - 1)});
  // Presets take their count from the number of sprites in the atlas instead of a count table.
  lists.push_back({PickerKind::kScene, 'H', static_cast<int>((*presets)->sprites().size())});

  for (const auto& l : lists) {
    PickerList list;
    // Uses the picker's own list building, so the paths checked are those it produces, including
    // the extra none button of make-up lists such as D, whose image ends in -001.
    list.Build(l.kind, l.letter, l.count);
    for (const auto& data : list.data()) {
      // A failed expectation does not stop the loop, so one run names all the missing images.
      EXPECT_TRUE(resources.LoadSprite(data.sButtonImage).ok()) << data.sButtonImage;
    }
  }
}

}  // namespace
}  // namespace pennywhim
