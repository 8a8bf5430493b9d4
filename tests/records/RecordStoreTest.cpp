/*
 * Runs record stores against real files in a temporary directory. Tests often plant files straight
 * through the storage, under names or with contents of their own choosing, then call a store
 * operation and compare the whole folder as a map from file name to scene title. The title is
 * fixed when the file is made, so it still tells where a record came from after renumbering.
 * Records that leave a store are looked for in its aside folder. The last test checks the name
 * parser alone, without files.
 */
#include "records/RecordStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/harness/TempDirectory.h"
#include "tests/records/RecordSamples.h"

namespace pennywhim {
namespace {

namespace fs = std::filesystem;

class RecordStoreTest : public ::testing::Test {
 public:  // the case tables below set stores up through these
  // A scene whose title tells which file it started in.
  static SSaveData Scene(const std::string& tag) {
    SSaveData s;
    s.Init(2, 3);
    // Valid base64 but no picture. Listing keeps such a record, since the store checks the
    // encoding and leaves decoding the picture to the callback.
    s.SSceneImage = "AAAA";
    s.sSceneTitle = tag;
    return s;
  }
  // Bypasses the store, so a test can use names such as "01" or "-5" and leave gaps. A failed
  // assertion here ends only this helper, not the test that called it.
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
    // A folder that cannot be listed gives an empty map, so a missing folder and an empty one
    // compare equal.
    if (!names) return out;
    for (const std::string& name : *names) {
      auto bytes = storage_.ReadFile(dir + "/" + name);
      auto scene = bytes ? DecodeScene(*bytes) : pw::Result<SSaveData>(bytes.error());
      // A scene that decodes but has no title also shows as "?".
      out[name] = scene && scene->sSceneTitle ? *scene->sSceneTitle : "?";
    }
    return out;
  }
  std::vector<std::pair<int, std::string>> List() {
    std::vector<std::pair<int, std::string>> slots;
    // The callback runs once for each record that is kept, with the index it has after earlier
    // ones were moved aside. That is why the count must equal the number of slots gathered here.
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

  // The order of these three members matters: the storage is built from the directory's path and
  // the store from the storage, and they are destroyed in reverse.
  pw::TempDirectory root_ = pw::TempDirectory::Create("pwrecords").value();
  pw::Storage storage_{root_.path()};
  SceneStore store_{storage_};
};

using Map = std::map<std::string, std::string>;
using Slots = std::vector<std::pair<int, std::string>>;

TEST_F(RecordStoreTest, MissingFolderIsAnEmptyStore) {
  EXPECT_EQ(List(), Slots{});
  EXPECT_EQ(*store_.Count(), 0);
  // Listing and counting must not create the folder; the first write does.
  EXPECT_FALSE(storage_.DirectoryExists("Scene"));
  ASSERT_TRUE(store_.Write(0, Scene("first")));
  EXPECT_EQ(Files(), (Map{{"0", "first"}}));
}

TEST_F(RecordStoreTest, ListingMovesOtherNamesAsideAndRenumbers) {
  Put("0", "a");
  Put("1", "b");
  Put("5", "c");
  PutRaw("notes.txt", "shopping list");
  EXPECT_EQ(List(), (Slots{{0, "a"}, {1, "b"}, {2, "c"}}));
  EXPECT_EQ(Files(), (Map{{"0", "a"}, {"1", "b"}, {"2", "c"}}));
  // The file set aside gets a new name made from the store's folder and a number, and its text
  // does not decode as a scene.
  EXPECT_EQ(Files(store_.aside_directory()), (Map{{"Scene-1", "?"}}));
}

// The slot strip's listing: the clean-up alone reads no record; a record found unreadable later
// is put aside on its own, and the later ones move down.
TEST_F(RecordStoreTest, TidyReadsNothingAndPutAsideRenumbers) {
  Put("0", "a");
  PutRaw("3", "not a record");
  Put("7", "c");
  PutRaw("notes.txt", "shopping list");
  auto tidy = store_.Tidy();
  ASSERT_TRUE(tidy.ok()) << tidy.error().message;
  // The unreadable file still counts here, because tidying goes by names alone: 0, 3 and 7 become
  // 0, 1 and 2.
  EXPECT_EQ(tidy->count, 3);
  EXPECT_EQ(tidy->removed_names, 1);
  EXPECT_EQ(Files(), (Map{{"0", "a"}, {"1", "?"}, {"2", "c"}}));
  ASSERT_TRUE(store_.PutAside(1));
  EXPECT_EQ(Files(), (Map{{"0", "a"}, {"1", "c"}}));
  // One is notes.txt from the tidying, the other is the record put aside by index.
  EXPECT_EQ(Files(store_.aside_directory()).size(), 2u);
  // Two records are left, so index 5 names nothing and the call fails.
  EXPECT_FALSE(store_.PutAside(5));
}

// Readable records under names that only look like numbers are kept, beside the store.
TEST_F(RecordStoreTest, OddNamesAreMovedAsideWhole) {
  // Near misses of a record name: stray characters, a digit outside ASCII, and values one step
  // past each end of the signed 32-bit range.
  const std::vector<std::string> odd = {
      "1 ", "\xef\xbc\x90" /* fullwidth zero */, "2147483648", "..x", "-2147483649", "1e3"};
  Put("0", "kept");
  for (const std::string& name : odd) Put(name, "odd " + name);
  auto listing = store_.List(nullptr);
  ASSERT_TRUE(listing.ok()) << listing.error().message;
  EXPECT_EQ(listing->count, 1);
  EXPECT_EQ(listing->removed_names, static_cast<int>(odd.size()));
  EXPECT_EQ(Files(), (Map{{"0", "kept"}}));
  // Compared by title and not by file name, since files get new names when set aside. A multiset
  // also notices a record that is lost or doubled.
  std::multiset<std::string> tags;
  for (const auto& [name, tag] : Files(store_.aside_directory())) tags.insert(tag);
  std::multiset<std::string> expected;
  for (const std::string& name : odd) expected.insert("odd " + name);
  EXPECT_EQ(tags, expected);
}

// What holds a record's name without being a record file: a folder, a link to nowhere, a link
// to a file outside. Listing moves each aside (never what a link points to), and keeps working.
TEST_F(RecordStoreTest, ObstaclesAtRecordNamesAreMovedAsideAndListingGoesOn) {
  const fs::path outside = root_.path() / "outside.txt";
  std::ofstream(outside) << "not ours";
  Put("0", "a");
  ASSERT_TRUE(storage_.CreateDirectory("Scene/1"));
  fs::create_symlink(root_.path() / "nowhere", root_.path() / "Scene" / "2");
  fs::create_symlink(outside, root_.path() / "Scene" / "3");
  Put("4", "b");
  // The first round moves the three obstacles; the second must find none, which shows that they do
  // not come back or block later listings.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    auto listing = store_.List(nullptr);
    ASSERT_TRUE(listing.ok()) << listing.error().message;
    EXPECT_EQ(listing->count, 2);
    EXPECT_EQ(listing->obstacles, round == 0 ? 3 : 0);
  }
  EXPECT_EQ(Files(), (Map{{"0", "a"}, {"1", "b"}}));
  // Lists entries of all kinds, because a folder and links are what is expected here.
  auto aside = storage_.ListEntries(store_.aside_directory());
  ASSERT_TRUE(aside.ok());
  std::multiset<pw::Storage::EntryKind> kinds;
  for (const auto& entry : *aside) kinds.insert(entry.kind);
  EXPECT_EQ(kinds, (std::multiset<pw::Storage::EntryKind>{pw::Storage::EntryKind::Folder,
                                                          pw::Storage::EntryKind::Link,
                                                          pw::Storage::EntryKind::Link}));
  std::ifstream in(outside);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "not ours");
}

// A store folder that is a link: nothing outside the data directory is listed, moved or written.
TEST_F(RecordStoreTest, StoreFolderThatIsALinkIsNeverEntered) {
  const fs::path outside = root_.path() / "outside";
  fs::create_directories(outside);
  std::ofstream(outside / "notes.txt") << "theirs";
  std::ofstream(outside / "5") << "theirs too";
  fs::create_directory_symlink(outside, root_.path() / "Scene");
  auto listing = store_.List(nullptr);
  ASSERT_TRUE(listing.ok());
  EXPECT_EQ(listing->count, 0);
  EXPECT_FALSE(store_.Write(0, Scene("new")).ok());
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(outside)) {
    names.insert(entry.path().filename().string());
  }
  // Had the link been followed, "5" would have been renumbered to "0" and notes.txt moved away.
  EXPECT_EQ(names, (std::set<std::string>{"5", "notes.txt"}));
  EXPECT_FALSE(fs::exists(root_.path() / "Scene.unreadable"));
}

// A new record (index == count) never replaces what already holds its name; the write fails,
// the store is put in order, and a fresh listing shows every record still there.
TEST_F(RecordStoreTest, NewRecordNeverReplacesAnything) {
  struct Case {
    const char* what;
    std::function<void(RecordStoreTest&)> make;
    Map after;  // the store after the failed write and a listing
  };
  // In each case the count equals a name already in use. With "0", a folder "1" and "2", the two
  // files give a count of 2, so the new record would land on "2". With "-5" and "2" the count is 2
  // as well.
  const Case cases[] = {
      {"a file whose name reads as the count",
       [](RecordStoreTest& t) { t.Put("1", "only"); },
       {{"0", "only"}}},
      {"a folder pushing the count below a name",
       [](RecordStoreTest& t) {
         t.Put("0", "a");
         ASSERT_TRUE(t.storage_.CreateDirectory("Scene/1"));
         t.Put("2", "b");
       },
       {{"0", "a"}, {"1", "b"}}},
      {"a dangling link at the count",
       [](RecordStoreTest& t) {
         t.Put("0", "a");
         fs::create_symlink(t.root_.path() / "nowhere", t.root_.path() / "Scene" / "1");
       },
       {{"0", "a"}}},
      {"a negative name keeping the count low",
       [](RecordStoreTest& t) {
         t.Put("-5", "minus five");
         t.Put("2", "two");
       },
       {{"0", "minus five"}, {"1", "two"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    // Both folders are cleared so that no case sees files left by the one before it.
    fs::remove_all(root_.path() / "Scene", ec);
    fs::remove_all(root_.path() / "Scene.unreadable", ec);
    c.make(*this);
    auto count = store_.Count();
    ASSERT_TRUE(count.ok());
    pw::Status written = store_.Write(*count, Scene("new"));
    EXPECT_FALSE(written.ok());
    // The message is checked too, so that a write failing for some other reason does not pass.
    EXPECT_NE(written.error().message.find("taken"), std::string::npos) << written.error().message;
    ASSERT_TRUE(store_.List(nullptr).ok());
    EXPECT_EQ(Files(), c.after);
    // Now in order, the same write appends.
    ASSERT_TRUE(store_.Write(*store_.Count(), Scene("new")));
    EXPECT_EQ(Files().size(), c.after.size() + 1);
  }
}

// Sorted as text, "10" would come before "3" and the two records would change places.
TEST_F(RecordStoreTest, RenumberingGoesByValueNotText) {
  Put("3", "three");
  Put("10", "ten");
  ASSERT_TRUE(store_.Renumber());
  EXPECT_EQ(Files(), (Map{{"0", "three"}, {"1", "ten"}}));
}

// Target names may still be held by records waiting to move. With "-1", "0" and "1", the first
// must become "0" while another record has that name, and so on up the chain; a plain rename in
// that order would overwrite. Among equal values the name order decides, so "002" goes before "2".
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
  // Records above the gap move down by one: r3 goes from 3 to 2 and r4 from 4 to 3.
  EXPECT_EQ(Files(), (Map{{"0", "r0"}, {"1", "r1"}, {"2", "r3"}, {"3", "r4"}}));
  EXPECT_FALSE(store_.Delete(7));
}

TEST_F(RecordStoreTest, CopyOneOfThree) {
  for (int i = 0; i < 3; ++i) Put(std::to_string(i), "r" + std::to_string(i));
  ASSERT_TRUE(store_.Copy(1));
  // The copy takes the index after its source, so r2 has to move up to 3 before the copy can be
  // placed at 2.
  EXPECT_EQ(Files(), (Map{{"0", "r0"}, {"1", "r1"}, {"2", "r1"}, {"3", "r2"}}));
  EXPECT_FALSE(store_.Copy(4));
}

TEST_F(RecordStoreTest, ThousandRecordsIsFull) {
  // A store with its own limit on the same folder, so the files it leaves are also seen by the
  // default store further down.
  SceneStore small(storage_, 3);  // same rule, fewer files
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(small.Write(i, Scene("r" + std::to_string(i))));
  EXPECT_FALSE(small.IsFull());
  ASSERT_TRUE(small.Copy(0));
  EXPECT_TRUE(small.IsFull());
  EXPECT_FALSE(small.Copy(0));
  // Index 3 would append a fourth record, which the limit of 3 forbids.
  EXPECT_FALSE(small.Write(3, Scene("late")));
  ASSERT_TRUE(small.Write(2, Scene("overwrite")));  // overwriting stays possible when full
  EXPECT_EQ(Files(), (Map{{"0", "r0"}, {"1", "r0"}, {"2", "overwrite"}}));

  EXPECT_EQ(store_.max_records(), 1000);
  // Files 0 to 2 are there already, so this makes 1000. Their contents do not matter, because
  // fullness goes by the number of files.
  for (int i = 3; i < 1000; ++i) PutRaw(std::to_string(i), "x");
  EXPECT_TRUE(store_.IsFull());
  EXPECT_FALSE(store_.Copy(0));
  EXPECT_FALSE(store_.Write(1000, Scene("the 1001st")));
  // Removing the last record needs no renumbering, and frees exactly one place for the write that
  // follows.
  ASSERT_TRUE(store_.Delete(999));
  EXPECT_FALSE(store_.IsFull());
  EXPECT_TRUE(store_.Write(999, Scene("the 1000th")));
}

TEST_F(RecordStoreTest, UnreadableRecordsAreMovedAsideNotDeleted) {
  Put("0", "a");
  PutRaw("1", "broken bytes of a child's work");
  Put("2", "b");
  // This record decodes, but its picture text is not base64, which is enough for listing to treat
  // it as unreadable.
  SSaveData no_picture = Scene("no picture");
  no_picture.SSceneImage = "not base64!";
  ASSERT_TRUE(storage_.WriteFile("Scene/3", EncodeRecord(no_picture)));
  Put("4", "c");

  EXPECT_EQ(List(), (Slots{{0, "a"}, {1, "b"}, {2, "c"}}));
  EXPECT_EQ(Files(), (Map{{"0", "a"}, {"1", "b"}, {"2", "c"}}));
  auto aside = storage_.ListFiles(store_.aside_directory());
  ASSERT_TRUE(aside.ok());
  ASSERT_EQ(aside->size(), 2u);
  // The bytes must survive unchanged. One is taken off the end because the literal's array
  // includes its terminating null.
  EXPECT_EQ(*storage_.ReadFile(store_.aside_directory() + "/" + (*aside)[0]),
            std::vector<std::uint8_t>(std::begin("broken bytes of a child's work"),
                                      std::end("broken bytes of a child's work") - 1));

  // A later unreadable file gets a name of its own beside the earlier ones.
  PutRaw("3", "also broken");
  auto listing = store_.List(nullptr);
  ASSERT_TRUE(listing.ok());
  // Counts only what this listing moved, while the folder checked next holds the two earlier files
  // as well.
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
    // An error from the callback sends the record aside just as a failed decode does, so the next
    // record is offered with the same index, 1.
    if (scene.sSceneTitle == "bad picture") return pw::MakeError("PNG does not decode");
    slots.emplace_back(index, *scene.sSceneTitle);
    return {};
  });
  ASSERT_TRUE(listing.ok());
  EXPECT_EQ(slots, (Slots{{0, "a"}, {1, "b"}}));
  EXPECT_EQ(Files(), (Map{{"0", "a"}, {"1", "b"}}));
  EXPECT_EQ(Files(store_.aside_directory()).size(), 1u);
}

// A movie without frames can be written but does not survive a listing: it is moved aside, and the
// movie at 1 becomes 0.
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
  // Long enough to pass the 100000 byte mark at which the hook below starts to refuse.
  big.SSceneImage.assign(300000, 'A');  // several write chunks
  storage_.SetWriteHookForTesting([](std::string_view, std::size_t written) {
    return written < 100000;  // the disk fills up part way
  });
  EXPECT_FALSE(store_.Write(0, big));
  // Tried both as an overwrite and as a new record: the first must leave the old contents, the
  // second must leave no file "1".
  EXPECT_FALSE(store_.Write(1, big));
  storage_.SetWriteHookForTesting(nullptr);
  EXPECT_EQ(Files(), (Map{{"0", "old"}}));
  EXPECT_EQ(*store_.Read(0), Scene("old"));
}

TEST_F(RecordStoreTest, TitleUpdateAndReadOne) {
  ASSERT_TRUE(store_.Write(0, Scene("before")));
  ASSERT_TRUE(store_.UpdateTitle(0, "après 後"));
  EXPECT_EQ(store_.Read(0)->sSceneTitle, "après 後");
  // Only index 0 exists, so a title update must fail here and not create a record.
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
  // Changing the title rewrites the record, so the frames are compared to show that they come
  // through unchanged.
  EXPECT_EQ(back->L_FrameData, movie.L_FrameData);
}

TEST_F(RecordStoreTest, StoresUseTheirOwnFolders) {
  AvatarStore avatars(storage_);
  ASSERT_TRUE(avatars.Write(0, testing::SampleAvatar()));
  EXPECT_TRUE(storage_.FileExists("Avatar/0"));
  EXPECT_EQ(*avatars.Read(0), testing::SampleAvatar());
  // The folder name is all that separates stores on one storage, and the aside folder's name is
  // derived from it.
  EXPECT_EQ(MovieStore(storage_).directory(), "Movie");
  EXPECT_EQ(store_.aside_directory(), "Scene.unreadable");
}

// A sign and leading zeros are accepted, but the whole name must be used up and the value must
// fit, so "007" gives 7 while "1a" and "2147483648" are refused.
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
    // A value no case expects, so a parser that reports success without storing a result is
    // caught.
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
