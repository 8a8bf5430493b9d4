/*
 * Checks a file store that keeps records under one root folder: writing, reading, renaming,
 * copying, listing and deleting. The fixture puts the root one level below a temporary directory,
 * which leaves room beside it for files the store must not touch. Tests act through the store,
 * then look at the disk directly, so leftovers and changes outside the root show up. A write hook
 * simulates a disk that fails midway, and other tests plant links, stale temporaries and oversized
 * files by hand.
 */
#include "platform/storage/Storage.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include "platform/harness/TempDirectory.h"

namespace pw {
namespace {

namespace fs = std::filesystem;

// An error becomes its message in angle brackets, so a failed read shows its reason in the
// comparison and cannot pass for an empty file.
std::string Text(const Result<std::vector<std::uint8_t>>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<" + bytes.error().message + ">";
}

// Every entry of a folder, hidden ones included, so a stray temporary shows up.
std::vector<std::string> AllEntries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    // Names are relative to the folder, and subfolders are listed as well as files: Avatar/3 gives
    // both "Avatar" and "Avatar/3".
    names.push_back(fs::relative(entry.path(), dir).string());
  }
  // Directory iteration has no fixed order, so the names are sorted to be comparable with a list.
  std::sort(names.begin(), names.end());
  return names;
}

// The members depend on one another in the order they are declared. A test may put files straight
// into root_ before writing through storage_, so building the Storage must leave that folder in
// place.
class StorageTest : public ::testing::Test {
 protected:
  TempDirectory dir_ = TempDirectory::Create("pwtest").value();
  fs::path root_ = dir_.path() / "data";
  Storage storage_{root_};
};

TEST_F(StorageTest, WriteReadRoundTripAndReplace) {
  // The Avatar folder does not exist yet; the write creates it.
  ASSERT_TRUE(storage_.WriteFile("Avatar/3", std::string_view("first")));
  EXPECT_EQ(Text(storage_.ReadFile("Avatar/3")), "first");
  // Shorter than the text it replaces, so old bytes left at the end would show. The zero and 0xff
  // check that content is treated as bytes and not as text.
  ASSERT_TRUE(storage_.WriteFile("Avatar/3", std::vector<std::uint8_t>{'\0', 'x', 0xff}));
  EXPECT_EQ(Text(storage_.ReadFile("Avatar/3")), std::string("\0x\xff", 3));
  ASSERT_TRUE(storage_.WriteFile("empty", std::string_view()));
  EXPECT_EQ(Text(storage_.ReadFile("empty")), "");
  EXPECT_EQ(AllEntries(root_), (std::vector<std::string>{"Avatar", "Avatar/3", "empty"}));
  EXPECT_FALSE(storage_.ReadFile("missing").ok());
  // A folder is an error to read, not an empty file.
  EXPECT_FALSE(storage_.ReadFile("Avatar").ok());
}

TEST_F(StorageTest, LargeWriteSurvivesChunking) {
  std::string big(300 * 1024 + 17, '\0');
  // The pattern repeats every 251 bytes. As 251 is odd and prime, no chunk of a power of two in
  // size lines up with it, so a chunk lost, repeated or swapped changes the content.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 131 % 251);
  ASSERT_TRUE(storage_.WriteFile("big", big));
  EXPECT_EQ(Text(storage_.ReadFile("big")), big);
}

// A disk that fills up after `limit` bytes, at the first chunk or later ones.
TEST_F(StorageTest, WriteFailingMidwayKeepsOldFileAndLeavesNoTemporary) {
  const std::string old_text = "the old record";
  const std::string new_text(200 * 1024, 'n');
  // The new text is 204800 bytes. Limit 0 refuses at once, since 0 < 0 is false; 65536 and 194560
  // let part of it through first.
  for (std::size_t limit : {std::size_t{0}, std::size_t{64 * 1024}, std::size_t{190 * 1024}}) {
    SCOPED_TRACE(limit);
    // The hook of the round before is still set and would make the preparing write below fail.
    storage_.SetWriteHookForTesting(nullptr);
    ASSERT_TRUE(storage_.WriteFile("Scene/0", old_text));
    storage_.SetWriteHookForTesting(
        [limit](std::string_view, std::size_t written) { return written < limit; });
    Status status = storage_.WriteFile("Scene/0", new_text);
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(Text(storage_.ReadFile("Scene/0")), old_text);
    // The listing includes hidden names, so a temporary left by the failed write would be a third
    // entry.
    EXPECT_EQ(AllEntries(root_), (std::vector<std::string>{"Scene", "Scene/0"}));
  }
  // A failed first write of a new file leaves nothing at all.
  storage_.SetWriteHookForTesting([](std::string_view, std::size_t) { return false; });
  EXPECT_FALSE(storage_.WriteFile("Scene/1", std::string_view("x")).ok());
  EXPECT_FALSE(storage_.FileExists("Scene/1"));
  EXPECT_EQ(AllEntries(root_), (std::vector<std::string>{"Scene", "Scene/0"}));
}

TEST_F(StorageTest, RenameMovesButNeverOverwrites) {
  ASSERT_TRUE(storage_.WriteFile("Movie/1", std::string_view("one")));
  ASSERT_TRUE(storage_.WriteFile("Movie/2", std::string_view("two")));

  // A plain POSIX rename would replace the target silently. Here a taken name is an error, and
  // both files keep their content.
  EXPECT_FALSE(storage_.RenameFile("Movie/1", "Movie/2").ok());
  EXPECT_EQ(Text(storage_.ReadFile("Movie/1")), "one");
  EXPECT_EQ(Text(storage_.ReadFile("Movie/2")), "two");

  ASSERT_TRUE(storage_.RenameFile("Movie/1", "Movie/0"));
  EXPECT_FALSE(storage_.FileExists("Movie/1"));
  EXPECT_EQ(Text(storage_.ReadFile("Movie/0")), "one");

  EXPECT_FALSE(storage_.RenameFile("Movie/missing", "Movie/5").ok());
  EXPECT_FALSE(storage_.FileExists("Movie/5"));
}

TEST_F(StorageTest, CopyDuplicatesButNeverOverwrites) {
  ASSERT_TRUE(storage_.WriteFile("Scene/4", std::string_view("scene four")));
  ASSERT_TRUE(storage_.WriteFile("Scene/5", std::string_view("scene five")));

  // The Movie folder is new here, so copying creates the target's folder as writing does.
  ASSERT_TRUE(storage_.CopyFile("Scene/4", "Movie/0"));
  EXPECT_EQ(Text(storage_.ReadFile("Movie/0")), "scene four");
  EXPECT_EQ(Text(storage_.ReadFile("Scene/4")), "scene four");

  EXPECT_FALSE(storage_.CopyFile("Scene/4", "Scene/5").ok());
  EXPECT_EQ(Text(storage_.ReadFile("Scene/5")), "scene five");
  EXPECT_FALSE(storage_.CopyFile("Scene/missing", "Scene/9").ok());
  // A copy whose source is missing must not leave an empty target behind.
  EXPECT_FALSE(storage_.FileExists("Scene/9"));
}

TEST_F(StorageTest, DeleteRemovesFilesOnly) {
  ASSERT_TRUE(storage_.WriteFile("Avatar/0", std::string_view("a")));
  ASSERT_TRUE(storage_.DeleteFile("Avatar/0"));
  EXPECT_FALSE(storage_.FileExists("Avatar/0"));
  EXPECT_FALSE(storage_.DeleteFile("Avatar/0").ok());
  // The folder is empty by now, so it is refused for being a folder and not for having content.
  EXPECT_FALSE(storage_.DeleteFile("Avatar").ok());
  EXPECT_TRUE(storage_.DirectoryExists("Avatar"));
}

TEST_F(StorageTest, ListFilesNamesRegularFilesDirectlyInsideSorted) {
  ASSERT_TRUE(storage_.CreateDirectory("Scene/sub"));
  ASSERT_TRUE(storage_.CreateDirectory("Scene"));  // existing: still fine
  for (const char* name : {"10", "2", "1"}) {
    ASSERT_TRUE(storage_.WriteFile(std::string("Scene/") + name, std::string_view(name)));
  }
  ASSERT_TRUE(storage_.WriteFile("Scene/sub/7", std::string_view("deeper")));
  // The leftovers of writes cut short by a crash are not records; old ones are cleared away, a
  // fresh one may belong to a write still going on.
  std::ofstream(root_ / "Scene" / ".pwtmp-AbC123") << "torn";
  // Has the same form of name as the torn file but keeps its fresh time, so only age tells the two
  // apart.
  std::ofstream(root_ / "Scene" / ".pwtmp-Fresh1") << "in progress";
  fs::last_write_time(root_ / "Scene" / ".pwtmp-AbC123",
                      fs::file_time_type::clock::now() - std::chrono::hours(2));

  auto names = storage_.ListFiles("Scene");
  ASSERT_TRUE(names.ok()) << names.error().message;
  // The order is that of text and not of numbers, so "10" comes before "2". The subfolder, its
  // file and both temporaries are left out.
  EXPECT_EQ(*names, (std::vector<std::string>{"1", "10", "2"}));
  EXPECT_FALSE(fs::exists(root_ / "Scene" / ".pwtmp-AbC123"));
  EXPECT_TRUE(fs::exists(root_ / "Scene" / ".pwtmp-Fresh1"));
  auto top = storage_.ListFiles("");
  ASSERT_TRUE(top.ok());
  // The root holds only the Scene folder, so the list is empty yet successful; a folder that does
  // not exist is an error instead.
  EXPECT_TRUE(top->empty());
  EXPECT_FALSE(storage_.ListFiles("Nowhere").ok());
}

TEST_F(StorageTest, PathsLeavingTheRootAreRefused) {
  std::ofstream(dir_.path() / "outside") << "keep";
  const std::string outside = (dir_.path() / "outside").string();
  ASSERT_TRUE(storage_.WriteFile("inside", std::string_view("in")));
  // "a/.." would lead back to the root itself and is refused all the same. The absolute path names
  // an existing file, and the last one has a zero byte that would shorten it to "in" if passed on
  // as C text.
  const std::vector<std::string> bad_paths = {"../outside", "a/../../outside",         "..", "a/..",
                                              outside,      std::string("in\0side", 7)};
  for (const std::string& bad : bad_paths) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(storage_.ReadFile(bad).ok());
    EXPECT_FALSE(storage_.WriteFile(bad, std::string_view("x")).ok());
    EXPECT_FALSE(storage_.DeleteFile(bad).ok());
    // Renaming and copying are tried with the bad path on either side, as source and target could
    // each lead out.
    EXPECT_FALSE(storage_.RenameFile("inside", bad).ok());
    EXPECT_FALSE(storage_.RenameFile(bad, "moved").ok());
    EXPECT_FALSE(storage_.CopyFile("inside", bad).ok());
    EXPECT_FALSE(storage_.CopyFile(bad, "copied").ok());
    EXPECT_FALSE(storage_.ListFiles(bad).ok());
    EXPECT_FALSE(storage_.CreateDirectory(bad + "/d").ok());
    EXPECT_FALSE(storage_.Resolve(bad).ok());
    EXPECT_FALSE(storage_.FileExists(bad));
  }
  std::ifstream in(outside);
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "keep");
  // No "a", "moved" or "copied" appears, so the refused calls did not create folders or files on
  // the way either.
  EXPECT_EQ(AllEntries(dir_.path()), (std::vector<std::string>{"data", "data/inside", "outside"}));
}

// Links planted inside the data directory, pointing out of it: nothing goes through them.
TEST_F(StorageTest, LinksInsideTheDataDirectoryAreNeverFollowed) {
  const fs::path elsewhere = dir_.path() / "elsewhere";
  fs::create_directories(elsewhere);
  std::ofstream(elsewhere / "0") << "outside";
  ASSERT_TRUE(storage_.CreateDirectory("Real"));
  // One link stands for a folder in the middle of a path, the other for the file at its end; both
  // positions have to be refused.
  fs::create_directory_symlink(elsewhere, root_ / "Linked");
  fs::create_symlink(elsewhere / "0", root_ / "Real" / "file-link");

  for (const std::string& path : {std::string("Linked/0"), std::string("Real/file-link")}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(storage_.ReadFile(path).ok());
    EXPECT_FALSE(storage_.FileExists(path));
    EXPECT_FALSE(storage_.DeleteFile(path).ok());
    EXPECT_FALSE(storage_.RenameFile(path, "Real/moved").ok());
    EXPECT_FALSE(storage_.CopyFile(path, "Real/copied").ok());
    EXPECT_FALSE(storage_.Resolve(path).ok());
  }
  EXPECT_FALSE(storage_.WriteFile("Linked/0", std::string_view("x")).ok());
  EXPECT_FALSE(storage_.WriteFile("Linked/new", std::string_view("x")).ok());
  // The name is taken by the link, so creating a new file there fails and does not write to the
  // link's target.
  EXPECT_FALSE(storage_.WriteNewFile("Real/file-link", {'x'}).ok());
  EXPECT_FALSE(storage_.ListFiles("Linked").ok());
  EXPECT_FALSE(storage_.DirectoryExists("Linked"));
  EXPECT_FALSE(storage_.CreateDirectory("Linked/sub").ok());
  // The name counts as taken although FileExists says false for it, so a caller looking for a free
  // name has to ask NameTaken.
  EXPECT_TRUE(storage_.NameTaken("Real/file-link"));
  // Listings skip links; the entry listing names them as links.
  EXPECT_TRUE(storage_.ListFiles("")->empty());
  auto entries = storage_.ListEntries("Real");
  ASSERT_TRUE(entries.ok());
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_EQ((*entries)[0].kind, Storage::EntryKind::Link);
  // Replacing a link by a whole file replaces the link itself, not what it points to.
  ASSERT_TRUE(storage_.WriteFile("Real/file-link", std::string_view("ours")));
  EXPECT_EQ(Text(storage_.ReadFile("Real/file-link")), "ours");

  // Neither the refused write of Linked/new nor the replaced link reached the outside folder.
  EXPECT_EQ(AllEntries(elsewhere), (std::vector<std::string>{"0"}));
  std::ifstream in(elsewhere / "0");
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "outside");
}

TEST_F(StorageTest, DeleteTreeRemovesAFolderWholeButNothingALinkLeadsTo) {
  const fs::path elsewhere = dir_.path() / "elsewhere";
  fs::create_directories(elsewhere);
  std::ofstream(elsewhere / "keep") << "not ours";
  ASSERT_TRUE(storage_.WriteFile("Tree/a/one", "1"));
  ASSERT_TRUE(storage_.WriteFile("Tree/two", "2"));
  // This link lies inside the tree to be deleted, so the link itself must go while the folder
  // behind it keeps its file. The next one lies on the path to a delete.
  fs::create_directory_symlink(elsewhere, root_ / "Tree" / "a" / "link");
  fs::create_directory_symlink(elsewhere, root_ / "Linked");

  EXPECT_TRUE(storage_.DeleteTree("Tree"));
  EXPECT_FALSE(storage_.NameTaken("Tree"));
  EXPECT_TRUE(fs::exists(elsewhere / "keep"));
  // A link on the way is refused, not followed; a missing name is no error.
  EXPECT_FALSE(storage_.DeleteTree("Linked/keep"));
  EXPECT_TRUE(fs::exists(elsewhere / "keep"));
  EXPECT_TRUE(storage_.DeleteTree("Missing"));
  EXPECT_FALSE(storage_.DeleteTree("../elsewhere"));
  EXPECT_TRUE(fs::exists(elsewhere / "keep"));
}

TEST_F(StorageTest, ReadRefusesFilesOverTheLimitBeforeReading) {
  // Sparse: a gigabyte that takes no disk and must never be read.
  {
    std::ofstream(root_ / "huge");
    // Extending the empty file sets its size without writing data, so it is 1073741824 bytes long
    // on paper.
    fs::resize_file(root_ / "huge", std::uintmax_t{1} << 30);
  }
  // The limit is 1048576 bytes, far below the file's size.
  auto huge = storage_.ReadFile("huge", 1 << 20);
  ASSERT_FALSE(huge.ok());
  EXPECT_NE(huge.error().message.find("too large"), std::string::npos) << huge.error().message;
  ASSERT_TRUE(storage_.WriteFile("small", std::string_view("12345")));
  // The limit is inclusive: five bytes pass with a limit of 5 and fail with 4.
  EXPECT_EQ(Text(storage_.ReadFile("small", 5)), "12345");
  EXPECT_FALSE(storage_.ReadFile("small", 4).ok());
}

// Files get the mode a plain create gives under the process umask, which stays as it was.
TEST_F(StorageTest, WrittenFilesFollowTheUmask) {
  // The mask is unusual on purpose: 0666 without the bits of 027 is 0640, which differs from the
  // 0644 that the common mask 022 gives.
  const mode_t saved = ::umask(027);
  ASSERT_TRUE(storage_.WriteFile("moded", std::string_view("x")));
  // umask returns the mask it replaces, so this one call restores the old mask and shows that the
  // write left 027 in place.
  EXPECT_EQ(::umask(saved), 027u);
  struct stat info {};
  ASSERT_EQ(::stat((root_ / "moded").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(StorageRootTest, EnvironmentOverridesTheDataDirectory) {
  const char* saved = std::getenv("PENNYWHIM_DATA_DIR");
  // The value is copied before setenv, which may invalidate the text getenv pointed to. Afterwards
  // the pointer only tells whether the variable was set.
  std::string restore = saved ? saved : "";
  ::setenv("PENNYWHIM_DATA_DIR", "/tmp/pw-elsewhere", 1);
  EXPECT_EQ(Storage::DefaultRoot(), fs::path("/tmp/pw-elsewhere"));
  // An unset variable is unset again and not set to an empty text, so later tests in the process
  // find the environment as it was.
  if (saved) {
    ::setenv("PENNYWHIM_DATA_DIR", restore.c_str(), 1);
  } else {
    ::unsetenv("PENNYWHIM_DATA_DIR");
  }
}

}  // namespace
}  // namespace pw
