#include "records/RecordStore.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/records/RecordSamples.h"

namespace pennywhim {
namespace {

namespace fs = std::filesystem;

class TempRoot {
 public:
  TempRoot() {
    std::string pattern = (fs::temp_directory_path() / "pwrecords-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempRoot() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

class RecordStoreTest : public ::testing::Test {
 protected:
  // A scene whose title tells which file it started in.
  static SSaveData Scene(const std::string& tag) {
    SSaveData s;
    s.Init(2, 3);
    s.SSceneImage = "AAAA";
    s.sSceneTitle = tag;
    return s;
  }
  void Put(const std::string& name, const std::string& tag) {
    ASSERT_TRUE(storage_.CreateDirectory("Scene"));
    ASSERT_TRUE(storage_.WriteFile("Scene/" + name, EncodeRecord(Scene(tag))));
  }
  void PutRaw(const std::string& name, std::string_view bytes) {
    ASSERT_TRUE(storage_.CreateDirectory("Scene"));
    ASSERT_TRUE(storage_.WriteFile("Scene/" + name, bytes));
  }
  // File name -> tag of every file in the store ("?" for unreadable ones).
  std::map<std::string, std::string> Files(const std::string& dir = "Scene") {
    std::map<std::string, std::string> out;
    auto names = storage_.ListFiles(dir);
    if (!names) return out;
    for (const std::string& name : *names) {
      auto bytes = storage_.ReadFile(dir + "/" + name);
      auto scene = bytes ? DecodeScene(*bytes) : pw::Result<SSaveData>(bytes.error());
      out[name] = scene && scene->sSceneTitle ? *scene->sSceneTitle : "?";
    }
    return out;
  }
  std::vector<std::pair<int, std::string>> List() {
    std::vector<std::pair<int, std::string>> slots;
    auto listing = store_.List([&](int index, const SSaveData& scene) {
      slots.emplace_back(index, scene.sSceneTitle.value_or(""));
      return pw::Status();
    });
    EXPECT_TRUE(listing.ok()) << listing.error().message;
    if (listing) {
      EXPECT_EQ(listing->count, static_cast<int>(slots.size()));
    }
    return slots;
  }

  TempRoot root_;
  pw::Storage storage_{root_.path()};
  SceneStore store_{storage_};
};

using Map = std::map<std::string, std::string>;
using Slots = std::vector<std::pair<int, std::string>>;

TEST_F(RecordStoreTest, MissingFolderIsAnEmptyStore) {
  EXPECT_EQ(List(), Slots{});
  EXPECT_EQ(*store_.Count(), 0);
  EXPECT_FALSE(storage_.DirectoryExists("Scene"));
  ASSERT_TRUE(store_.Write(0, Scene("first")));
  EXPECT_EQ(Files(), (Map{{"0", "first"}}));
}

TEST_F(RecordStoreTest, ListingDeletesOtherNamesAndRenumbers) {
  Put("0", "a");
  Put("1", "b");
  Put("5", "c");
  PutRaw("notes.txt", "shopping list");
  EXPECT_EQ(List(), (Slots{{0, "a"}, {1, "b"}, {2, "c"}}));
  EXPECT_EQ(Files(), (Map{{"0", "a"}, {"1", "b"}, {"2", "c"}}));
}

TEST_F(RecordStoreTest, RenumberingGoesByValueNotText) {
  Put("3", "three");
  Put("10", "ten");
  ASSERT_TRUE(store_.Renumber());
  EXPECT_EQ(Files(), (Map{{"0", "three"}, {"1", "ten"}}));
}

TEST_F(RecordStoreTest, RenumberingCollisionsNeverOverwrite) {
  struct Case {
    std::vector<std::string> names;
    Map expected;  // equal values keep listing (name) order
  };
  const Case cases[] = {
      {{"1", "01"}, {{"0", "01"}, {"1", "1"}}},
      {{"0", "01", "1"}, {{"0", "0"}, {"1", "01"}, {"2", "1"}}},
      {{"-1", "0", "1"}, {{"0", "-1"}, {"1", "0"}, {"2", "1"}}},
      {{"-2147483648", "-5", "2", "002", "+3", "0"},
       {{"0", "-2147483648"}, {"1", "-5"}, {"2", "0"}, {"3", "002"}, {"4", "2"}, {"5", "+3"}}},
      {{"2", "1", "0"}, {{"0", "0"}, {"1", "1"}, {"2", "2"}}},
  };
  for (const Case& c : cases) {
    fs::remove_all(root_.path() / "Scene");
    for (const std::string& name : c.names) Put(name, name);
    ASSERT_TRUE(store_.Renumber());
    EXPECT_EQ(Files(), c.expected) << c.names.front();
  }
}

TEST_F(RecordStoreTest, DeleteTwoOfFive) {
  for (int i = 0; i < 5; ++i) Put(std::to_string(i), "r" + std::to_string(i));
  ASSERT_TRUE(store_.Delete(2));
  EXPECT_EQ(Files(), (Map{{"0", "r0"}, {"1", "r1"}, {"2", "r3"}, {"3", "r4"}}));
  EXPECT_FALSE(store_.Delete(7));
}

TEST_F(RecordStoreTest, CopyOneOfThree) {
  for (int i = 0; i < 3; ++i) Put(std::to_string(i), "r" + std::to_string(i));
  ASSERT_TRUE(store_.Copy(1));
  EXPECT_EQ(Files(), (Map{{"0", "r0"}, {"1", "r1"}, {"2", "r1"}, {"3", "r2"}}));
  EXPECT_FALSE(store_.Copy(4));
}

TEST_F(RecordStoreTest, ThousandRecordsIsFull) {
  SceneStore small(storage_, 3);  // same rule, fewer files
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(small.Write(i, Scene("r" + std::to_string(i))));
  EXPECT_FALSE(small.IsFull());
  ASSERT_TRUE(small.Copy(0));
  EXPECT_TRUE(small.IsFull());
  EXPECT_FALSE(small.Copy(0));
  EXPECT_FALSE(small.Write(3, Scene("late")));
  ASSERT_TRUE(small.Write(2, Scene("overwrite")));  // overwriting stays possible when full
  EXPECT_EQ(Files(), (Map{{"0", "r0"}, {"1", "r0"}, {"2", "overwrite"}}));

  EXPECT_EQ(store_.max_records(), 1000);
  for (int i = 3; i < 1000; ++i) PutRaw(std::to_string(i), "x");
  EXPECT_TRUE(store_.IsFull());
  EXPECT_FALSE(store_.Copy(0));
  EXPECT_FALSE(store_.Write(1000, Scene("the 1001st")));
  ASSERT_TRUE(store_.Delete(999));
  EXPECT_FALSE(store_.IsFull());
  EXPECT_TRUE(store_.Write(999, Scene("the 1000th")));
}

TEST_F(RecordStoreTest, UnreadableRecordsAreMovedAsideNotDeleted) {
  Put("0", "a");
  PutRaw("1", "broken bytes of a child's work");
  Put("2", "b");
  SSaveData no_picture = Scene("no picture");
  no_picture.SSceneImage = "not base64!";
  ASSERT_TRUE(storage_.WriteFile("Scene/3", EncodeRecord(no_picture)));
  Put("4", "c");

  EXPECT_EQ(List(), (Slots{{0, "a"}, {1, "b"}, {2, "c"}}));
  EXPECT_EQ(Files(), (Map{{"0", "a"}, {"1", "b"}, {"2", "c"}}));
  auto aside = storage_.ListFiles(store_.aside_directory());
  ASSERT_TRUE(aside.ok());
  ASSERT_EQ(aside->size(), 2u);
  EXPECT_EQ(*storage_.ReadFile(store_.aside_directory() + "/" + (*aside)[0]),
            std::vector<std::uint8_t>(std::begin("broken bytes of a child's work"),
                                      std::end("broken bytes of a child's work") - 1));

  // A later unreadable file gets a name of its own beside the earlier ones.
  PutRaw("3", "also broken");
  auto listing = store_.List(nullptr);
  ASSERT_TRUE(listing.ok());
  EXPECT_EQ(listing->moved_aside, 1);
  EXPECT_EQ(storage_.ListFiles(store_.aside_directory())->size(), 3u);
  EXPECT_EQ(Files(), (Map{{"0", "a"}, {"1", "b"}, {"2", "c"}}));
}

TEST_F(RecordStoreTest, SlotThatFailsToBuildCountsAsUnreadable) {
  Put("0", "a");
  Put("1", "bad picture");
  Put("2", "b");
  Slots slots;
  auto listing = store_.List([&](int index, const SSaveData& scene) -> pw::Status {
    if (scene.sSceneTitle == "bad picture") return pw::MakeError("PNG does not decode");
    slots.emplace_back(index, *scene.sSceneTitle);
    return {};
  });
  ASSERT_TRUE(listing.ok());
  EXPECT_EQ(slots, (Slots{{0, "a"}, {1, "b"}}));
  EXPECT_EQ(Files(), (Map{{"0", "a"}, {"1", "b"}}));
  EXPECT_EQ(Files(store_.aside_directory()).size(), 1u);
}

TEST_F(RecordStoreTest, EmptyMovieIsUnreadable) {
  MovieStore movies(storage_);
  MovieData empty;
  MovieData one;
  one.L_FrameData = {Scene("f")};
  ASSERT_TRUE(movies.Write(0, empty));
  ASSERT_TRUE(movies.Write(1, one));
  auto listing = movies.List(nullptr);
  ASSERT_TRUE(listing.ok());
  EXPECT_EQ(listing->count, 1);
  EXPECT_EQ(*movies.Read(0), one);
}

TEST_F(RecordStoreTest, FailedWriteKeepsTheOldRecordWhole) {
  ASSERT_TRUE(store_.Write(0, Scene("old")));
  SSaveData big = Scene("new");
  big.SSceneImage.assign(300000, 'A');  // several write chunks
  storage_.SetWriteHookForTesting([](std::string_view, std::size_t written) {
    return written < 100000;  // the disk fills up part way
  });
  EXPECT_FALSE(store_.Write(0, big));
  EXPECT_FALSE(store_.Write(1, big));
  storage_.SetWriteHookForTesting(nullptr);
  EXPECT_EQ(Files(), (Map{{"0", "old"}}));
  EXPECT_EQ(*store_.Read(0), Scene("old"));
}

TEST_F(RecordStoreTest, TitleUpdateAndReadOne) {
  ASSERT_TRUE(store_.Write(0, Scene("before")));
  ASSERT_TRUE(store_.UpdateTitle(0, "après 後"));
  EXPECT_EQ(store_.Read(0)->sSceneTitle, "après 後");
  EXPECT_FALSE(store_.UpdateTitle(1, "missing"));
  EXPECT_FALSE(store_.Read(1).ok());

  MovieStore movies(storage_);
  MovieData movie;
  movie.L_FrameData = {Scene("f"), Scene("f")};
  ASSERT_TRUE(movies.Write(0, movie));
  ASSERT_TRUE(movies.UpdateTitle(0, "Fin"));
  auto back = movies.Read(0);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back->sMovieTitle, "Fin");
  EXPECT_EQ(back->L_FrameData, movie.L_FrameData);
}

TEST_F(RecordStoreTest, StoresUseTheirOwnFolders) {
  AvatarStore avatars(storage_);
  ASSERT_TRUE(avatars.Write(0, testing::SampleAvatar()));
  EXPECT_TRUE(storage_.FileExists("Avatar/0"));
  EXPECT_EQ(*avatars.Read(0), testing::SampleAvatar());
  EXPECT_EQ(MovieStore(storage_).directory(), "Movie");
  EXPECT_EQ(store_.aside_directory(), "Scene.unreadable");
}

TEST(RecordNames, ReadAsSigned32BitDecimal) {
  const std::pair<std::string_view, std::optional<std::int32_t>> cases[] = {
      {"0", 0},
      {"17", 17},
      {"007", 7},
      {"-3", -3},
      {"+4", 4},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", {}},
      {"-2147483649", {}},
      {"", {}},
      {"-", {}},
      {"1a", {}},
      {" 1", {}},
      {"1.0", {}},
      {"notes.txt", {}},
      {"99999999999999999999", {}},
  };
  for (const auto& [name, expected] : cases) {
    std::int32_t value = 12345;
    bool ok = ParseRecordName(name, value);
    EXPECT_EQ(ok, expected.has_value()) << name;
    if (ok && expected) {
      EXPECT_EQ(value, *expected) << name;
    }
  }
}

}  // namespace
}  // namespace pennywhim
