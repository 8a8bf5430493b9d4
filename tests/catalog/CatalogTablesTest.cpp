/*
 * Covers the path from JSON text to catalogue tables: looking up a code's position, parsing tables
 * and counts, and loading whole sets through a table source. The parser tests work on JSON in
 * memory, while the loader tests write a small set of tables to a temporary folder and then damage
 * one of them. The error tests look for the table's name in the message, and for the row and field
 * where one is at fault, since that is what leads a maintainer to the bad data.
 */
#include "catalog/CatalogTables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "catalog/ArtPaths.h"
#include "catalog/CatalogLoader.h"
#include "catalog/ItemCodes.h"
#include "platform/resources/Resources.h"

namespace pennywhim {
namespace {

using nlohmann::json;

// Numbers the rows from 0 in the order given, so iNumber equals the position that the lookup
// should return.
AvatarData Avatar(std::initializer_list<const char*> codes) {
  AvatarData table;
  int number = 0;
  for (const char* code : codes) table.Llist.push_back({number++, code, 0, 0});
  return table;
}

TEST(CodeLookup, FirstExactMatchElseZero) {
  const AvatarData table = Avatar({"F0000", "F0010", "F0020", "F0010"});
  EXPECT_EQ(FindCodePosition(table, "F0020"), 2);
  EXPECT_EQ(FindCodePosition(table, "F0010"), 1);  // the duplicate at 3 is never reached
  EXPECT_EQ(FindCodePosition(table, "F0099"), 0);
  EXPECT_EQ(FindCodePosition(table, "f0020"), 0);  // ordinal, case-sensitive
  EXPECT_EQ(FindCodePosition(table, ""), 0);
  // An empty table also answers 0, although it has no row 0. The result is therefore a usable
  // index only when the table has at least one row.
  EXPECT_EQ(FindCodePosition(AvatarData{}, "F0000"), 0);
}

TEST(CatalogTables, ParsesEveryField) {
  const json scene = json::parse(R"({"Llist":[
    {"iNumber":0,"sCode":"E0000","iWidth":420,"iHeight":300,"iWidthCollider":380,
     "iHeightCollider":260,"iOffsetX":0,"iOffsetY":-12,"iXPosition":-200,"iYPosition":500},
    {"iNumber":1,"sCode":"#333333","iWidth":300,"iHeight":160,"iWidthCollider":0,
     "iHeightCollider":0,"iOffsetX":0,"iOffsetY":0,"iXPosition":0,"iYPosition":20}]})");
  auto table = ParseSceneData("Data/SceneE", scene);
  ASSERT_TRUE(table.ok()) << table.error().message;
  ASSERT_EQ(table->Llist.size(), 2u);
  const auto& bubble = table->Llist[0];
  EXPECT_EQ(bubble.sCode, "E0000");
  EXPECT_EQ(bubble.iWidth, 420);
  EXPECT_EQ(bubble.iHeightCollider, 260);
  EXPECT_EQ(bubble.iOffsetY, -12);
  EXPECT_EQ(bubble.iXPosition, -200);
  EXPECT_EQ(table->Llist[1].sCode, "#333333");

  auto counts =
      ParseCategoryItemCount("Data/SceneItemCount", json::parse(R"({"iItemCount":[3,0,7]})"));
  ASSERT_TRUE(counts.ok());
  EXPECT_EQ(counts->CountOf(2), 7);
  // A category outside the list counts as zero items on either side, so callers need no range
  // check of their own.
  EXPECT_EQ(counts->CountOf(3), 0);
  EXPECT_EQ(counts->CountOf(-1), 0);
}

TEST(CatalogTables, MalformedTablesNameTheTableAndTheRow) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // The rows use the avatar layout, and each broken one differs from a valid row in one respect.
  // Fractions such as 1.5 are refused rather than rounded. 4294967296 is 2 to the power 32, which
  // would wrap to 0 if it were narrowed to 32 bits unchecked.
  const Case cases[] = {
      {R"([])", "not a JSON object"},
      {R"({"list":[]})", "no list \"Llist\""},
      {R"({"Llist":[{"iNumber":0,"sCode":"A0000","iXPosition":1,"iYPosition":2}, 5]})", "row 1"},
      {R"({"Llist":[{"iNumber":0,"sCode":"A0000","iXPosition":1,"iYPosition":2},
                    {"iNumber":1,"sCode":7,"iXPosition":1,"iYPosition":2}]})",
       "row 1, field \"sCode\""},
      {R"({"Llist":[{"iNumber":0,"sCode":"A0000","iXPosition":1.5,"iYPosition":2}]})",
       "row 0, field \"iXPosition\""},
      {R"({"Llist":[{"iNumber":0,"sCode":"A0000","iXPosition":1}]})", "field \"iYPosition\""},
      {R"({"Llist":[{"iNumber":0,"sCode":"A0000","iXPosition":4294967296,"iYPosition":0}]})",
       "out of 32-bit range"},
  };
  for (const auto& c : cases) {
    auto table = ParseAvatarData("Data/AvatarF", json::parse(c.text));
    ASSERT_FALSE(table.ok()) << c.text;
    EXPECT_NE(table.error().message.find("Data/AvatarF"), std::string::npos);
    EXPECT_NE(table.error().message.find(c.expected), std::string::npos) << table.error().message;
  }
  // A negative count makes the whole count table fail, instead of being read as zero.
  EXPECT_FALSE(
      ParseCategoryItemCount("Data/AvatarItemCount", json::parse(R"({"iItemCount":[1,-2]})")).ok());
}

// Gives each test its own folder holding one valid row per avatar table and per palette, so a test
// can spoil a single file and know that the error comes from it.
class CatalogLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("catalog-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The same seed and test name lead to the same folder, so files left by an interrupted run
    // must go before new ones are written.
    std::filesystem::remove_all(root_);
    for (int c = 0; c < kAvatarCategoryCount; ++c) {
      const std::string letter(1, AvatarCategoryLetter(c));
      // The category number goes into iXPosition and its letter into the code, so a table loaded
      // into the wrong slot shows up.
      Write(AvatarTablePath(c), R"({"Llist":[{"iNumber":0,"sCode":")" + letter +
                                    R"(0000","iXPosition":)" + std::to_string(c) +
                                    R"(,"iYPosition":0}]})");
    }
    for (int p = 0; p < kPaletteCount; ++p) {
      Write(PaletteTablePath(p), R"({"Llist":[{"iNumber":0,"sCode":"#ffffff"}]})");
    }
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  void Write(const std::string& path, const std::string& text) {
    const auto file = root_ / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a loader reads it.
    std::ofstream(file) << text;
  }

  std::filesystem::path root_;
};

TEST_F(CatalogLoaderTest, LoadsTablesInCategoryOrder) {
  auto catalogues = LoadAvatarCatalogues(FolderTableSource(root_));
  ASSERT_TRUE(catalogues.ok()) << catalogues.error().message;
  EXPECT_EQ(catalogues->avatar[17].Llist[0].sCode, "R0000");
  // Slot 17 must hold the table written for category 17, with letter R and x position 17; a swap
  // of two tables would break one of these checks.
  EXPECT_EQ(catalogues->avatar[17].Llist[0].iXPosition, 17);
  EXPECT_EQ(catalogues->palettes[5].Llist[0].sCode, "#ffffff");
}

TEST_F(CatalogLoaderTest, MissingOrBrokenTableIsReportedByName) {
  // The folder source of the tests and the engine's resources of the app answer alike.
  for (bool engine : {false, true}) {
    SCOPED_TRACE(engine ? "resources" : "folder");
    // Puts back a valid table, because the first pass ends with a bad row in this file.
    Write("Data/ColorD", R"({"Llist":[{"iNumber":0,"sCode":"#ffffff"}]})");
    std::filesystem::remove(root_ / "Data/ColorD.json");
    // One Resources object serves all three loads of a pass, so the last check also needs it to
    // read the changed file again rather than repeat an earlier answer.
    pw::Resources resources(root_);
    auto source = [&] {
      return engine ? ResourceTableSource(resources) : FolderTableSource(root_);
    };
    auto missing = LoadAvatarCatalogues(source());
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().message.find("Data/ColorD"), std::string::npos);

    Write("Data/ColorD", "{\"Llist\": [");
    auto broken = LoadAvatarCatalogues(source());
    ASSERT_FALSE(broken.ok());
    EXPECT_NE(broken.error().message.find("Data/ColorD"), std::string::npos);

    // Row 0 is valid and row 1 lacks its code, so the message must carry the position of the
    // faulty row and not just the table's name.
    Write("Data/ColorD", R"({"Llist":[{"iNumber":0,"sCode":"#ffffff"},{"iNumber":1}]})");
    auto bad_row = LoadAvatarCatalogues(source());
    ASSERT_FALSE(bad_row.ok());
    EXPECT_NE(bad_row.error().message.find("Data/ColorD\", row 1, field \"sCode\""),
              std::string::npos)
        << bad_row.error().message;
  }
}

}  // namespace
}  // namespace pennywhim
