/*
 * Checks saving pictures and movies into album folders, finding the user's Pictures folder, and
 * the desktop answer for the Android plugin. The fixture gives a test its own temporary Pictures
 * folder with a gallery on it; tests plant files, links or permissions there, call Save, then look
 * at both the returned result and the disk. The folder lookup tests change environment variables
 * of the whole process, so a guard object puts the old values back when the test ends.
 */
#include "platform/share/Gallery.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "platform/device/Process.h"
#include "platform/harness/TempDirectory.h"
#include "platform/share/AndroidPlugin.h"
#include "platform/storage/WriteFailure.h"

namespace pw {
namespace {

namespace fs = std::filesystem;

// Reads in binary so the bytes compare exactly. A file that cannot be opened gives an empty
// string, which fails a comparison with any non-empty text.
std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The members are built in the order they are declared, and each one needs the one before it, so
// the order must stay. Google Test builds a new fixture for every test, so files of one test are
// not seen by the next.
class GalleryTest : public ::testing::Test {
 protected:
  TempDirectory dir_ = TempDirectory::Create("pwtest").value();
  fs::path pictures_ = dir_.path() / "Pictures";
  Gallery gallery_{pictures_};
};

TEST_F(GalleryTest, SavesNeverOverwrite) {
  const fs::path folder = pictures_ / "Pennywhim";
  fs::create_directories(folder);
  // Takes the "-1" name beforehand, so the numbering has to step over a name this gallery did not
  // write itself.
  std::ofstream(folder / "20250301140509-1.png") << "older picture";

  std::vector<fs::path> saved;
  for (const char* content : {"first", "second", "third"}) {
    auto path = gallery_.Save("Pennywhim", "20250301140509", ".png", Bytes(content));
    ASSERT_TRUE(path.ok()) << path.error().message;
    saved.push_back(*path);
  }
  // The first save gets the plain name. The second finds that name and "-1" taken and gets "-2",
  // the third gets "-3".
  EXPECT_EQ(saved,
            (std::vector<fs::path>{folder / "20250301140509.png", folder / "20250301140509-2.png",
                                   folder / "20250301140509-3.png"}));
  EXPECT_EQ(Contents(saved[0]), "first");
  EXPECT_EQ(Contents(saved[1]), "second");
  EXPECT_EQ(Contents(saved[2]), "third");
  EXPECT_EQ(Contents(folder / "20250301140509-1.png"), "older picture");

  // Another extension is another name.
  auto gif = gallery_.Save("", "20250301140509", "gif", Bytes("GIF89a"));
  ASSERT_TRUE(gif.ok());
  // An extension given without its dot gets one, and an empty album name means the app folder
  // itself.
  EXPECT_EQ(*gif, folder / "20250301140509.gif");
}

TEST_F(GalleryTest, ASaveRemovesTheStaleTemporariesOfKilledSaves) {
  const fs::path album = pictures_ / "Pennywhim" / "Movies";
  fs::create_directories(album);
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  // The first two names have the same form, six characters after the prefix, and differ only in
  // age. The third has a longer ending and the fourth no prefix; both are as old as the stale one,
  // so age alone must not condemn a file.
  for (const char* name : {".pwtmp-Ab12Cd", ".pwtmp-young1", ".pwtmp-other-name", "keep.gif"}) {
    std::ofstream(album / name) << "x";
    // The young file keeps the time of its creation a moment ago; the others are set back by an
    // hour.
    if (std::string_view(name) != ".pwtmp-young1") fs::last_write_time(album / name, old);
  }
  // The clearing happens as part of an ordinary save, in the album being saved to.
  ASSERT_TRUE(gallery_.Save("Movies", "m", ".gif", Bytes("GIF89a")).ok());
  EXPECT_FALSE(fs::exists(album / ".pwtmp-Ab12Cd"));
  // A save under way elsewhere, and names that are not our temporaries, stay.
  EXPECT_TRUE(fs::exists(album / ".pwtmp-young1"));
  EXPECT_TRUE(fs::exists(album / ".pwtmp-other-name"));
  EXPECT_TRUE(fs::exists(album / "keep.gif"));
}

// An album that cannot be a folder is reported as such, never as a full device.
TEST_F(GalleryTest, AnAlbumThatIsNotAFolderSaysSo) {
  const fs::path app = pictures_ / "Pennywhim";
  fs::create_directories(app);
  std::ofstream(app / "Pictures") << "a file where the album belongs";
  // The link's target does not exist, so following it could create a folder outside the album. The
  // check after the loop looks for that.
  fs::create_symlink(dir_.path() / "gone", app / "Movies");
  for (const char* album : {"Pictures", "Movies"}) {
    auto saved = gallery_.Save(album, "p", ".png", Bytes("x"));
    ASSERT_FALSE(saved.ok()) << album;
    EXPECT_EQ(WriteFailureOf(saved.error()), WriteFailure::NotAFolder) << saved.error().message;
  }
  EXPECT_FALSE(fs::exists(dir_.path() / "gone")) << "a dangling link is never followed";
  // The app's own folder as a file stops every album the same way.
  Gallery other(dir_.path() / "Other");
  fs::create_directories(dir_.path() / "Other");
  std::ofstream(dir_.path() / "Other" / "Pennywhim") << "x";
  auto saved = other.Save("Pictures", "p", ".png", Bytes("x"));
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(WriteFailureOf(saved.error()), WriteFailure::NotAFolder);
}

TEST_F(GalleryTest, AnAlbumThatMayNotBeWrittenSaysSo) {
  // Root may write into a folder whatever its mode, so the save below would succeed.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
  const fs::path album = pictures_ / "Pennywhim" / "Pictures";
  fs::create_directories(album);
  // Reading and entering stay allowed and only writing is taken away, so the failure comes from
  // creating the file and not from reaching the folder.
  fs::permissions(album, fs::perms::owner_read | fs::perms::owner_exec);
  auto saved = gallery_.Save("Pictures", "p", ".png", Bytes("x"));
  // Restored before the assertion, because a failed ASSERT leaves the test at once and would skip
  // it.
  fs::permissions(album, fs::perms::owner_all);
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(WriteFailureOf(saved.error()), WriteFailure::ReadOnly) << saved.error().message;
}

TEST_F(GalleryTest, AlbumsAreFoldersInsideTheAppFolder) {
  // The empty name and the app's own name both give the app folder; the second must not nest as
  // Pennywhim/Pennywhim.
  EXPECT_EQ(gallery_.AlbumFolder(""), pictures_ / "Pennywhim");
  EXPECT_EQ(gallery_.AlbumFolder("Pennywhim"), pictures_ / "Pennywhim");
  auto movie = gallery_.Save("Movies", "m", ".gif", Bytes("x"));
  ASSERT_TRUE(movie.ok());
  EXPECT_EQ(*movie, pictures_ / "Pennywhim" / "Movies" / "m.gif");
}

TEST_F(GalleryTest, NamesThatAreNotPlainAreRefused) {
  // The explicit length 5 keeps the zero byte inside the string; without it the text would end at
  // "nul" and be a plain name.
  const std::vector<std::string> bad_names = {
      "../escape", "a/b", "..", ".", "", "a\\b", "line\nbreak", std::string("nul\0x", 5), "/abs"};
  for (const std::string& bad : bad_names) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(gallery_.Save("", bad, ".png", Bytes("x")).ok());
    // As an album the empty name is valid and means the app folder, so it is bad only as a file
    // name.
    if (!bad.empty()) {
      EXPECT_FALSE(gallery_.Save(bad, "name", ".png", Bytes("x")).ok());
    }
  }
  for (const char* bad_extension : {"", ".", "./x", ".png/..", ". png", ".p/g"}) {
    SCOPED_TRACE(bad_extension);
    EXPECT_FALSE(gallery_.Save("", "name", bad_extension, Bytes("x")).ok());
  }
  // Nothing landed anywhere, inside or outside the Pictures folder.
  std::vector<fs::path> written;
  // Walks the whole temporary directory and not just Pictures, so a name that climbed out with
  // ".." would be found too. Folders are allowed to appear; only regular files count.
  for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
    if (entry.is_regular_file()) written.push_back(entry.path());
  }
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(written.empty()) << written.front();
}

TEST_F(GalleryTest, DeniedPermissionStopsSavesUntilGranted) {
  EXPECT_TRUE(gallery_.HasPermission());
  // With grant_on_request false, a request is answered with a refusal, so the state after
  // RequestPermission is still denied. The second call switches to a request that is granted.
  gallery_.SetPermissionForTesting(false, /*grant_on_request=*/false);
  EXPECT_FALSE(gallery_.Save("", "x", ".png", Bytes("x")).ok());
  gallery_.RequestPermission();
  EXPECT_FALSE(gallery_.HasPermission());
  gallery_.SetPermissionForTesting(false, /*grant_on_request=*/true);
  gallery_.RequestPermission();
  EXPECT_TRUE(gallery_.HasPermission());
  EXPECT_TRUE(gallery_.Save("", "x", ".png", Bytes("x")).ok());
}

// Remembers the named variables when built and restores them when destroyed, also when an ASSERT
// leaves the test early. It must be built before the first setenv, or it would save the test's own
// values.
class EnvironmentGuard {
 public:
  explicit EnvironmentGuard(std::vector<std::string> names) {
    for (auto& name : names) {
      const char* value = std::getenv(name.c_str());
      // The value is copied because a later setenv may invalidate the pointer getenv returned. An
      // unset variable is kept as nullopt, apart from one set to an empty text, so it can be unset
      // again.
      saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
  }
  ~EnvironmentGuard() {
    for (auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(GalleryFolderTest, PicturesFolderFollowsTheUserDirectories) {
  TempDirectory home = TempDirectory::Create("pwtest").value();
  EnvironmentGuard guard({"HOME", "XDG_CONFIG_HOME", "PENNYWHIM_GALLERY_DIR"});
  ::unsetenv("PENNYWHIM_GALLERY_DIR");
  ::setenv("HOME", home.path().c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);

  // Nothing configured: the tool answers with home, which is not a Pictures folder.
  EXPECT_EQ(Gallery::DefaultPicturesFolder(), home.path() / "Pictures");

  fs::create_directories(home.path() / "config");
  // $HOME is written literally here; the tool that reads the file expands it to the temporary
  // home.
  std::ofstream(home.path() / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  // Without the xdg-user-dir program the configuration is not consulted and the answer stays at
  // Pictures in the home folder, so the expectation depends on the machine.
  const fs::path expected =
      FindProgram("xdg-user-dir") ? home.path() / "Bilder" : home.path() / "Pictures";
  EXPECT_EQ(Gallery::DefaultPicturesFolder(), expected);

  // A run that wants to see what the user gets points the gallery elsewhere; empty means unset.
  ::setenv("PENNYWHIM_GALLERY_DIR", (home.path() / "seen").c_str(), 1);
  EXPECT_EQ(Gallery::DefaultPicturesFolder(), home.path() / "seen");
  // A gallery built without a folder uses the default one, so the override reaches the album paths
  // too.
  EXPECT_EQ(Gallery().AlbumFolder("Movies"), home.path() / "seen" / "Pennywhim" / "Movies");
  ::setenv("PENNYWHIM_GALLERY_DIR", "", 1);
  EXPECT_EQ(Gallery::DefaultPicturesFolder(), expected);
}

TEST(AndroidPluginTest, DesktopHasNoPlugin) {
  EXPECT_EQ(AndroidPlugin::Instance("com.tovarinlab.plugin.PermissionCheck"), nullptr);
}

}  // namespace
}  // namespace pw
