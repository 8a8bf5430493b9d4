/*
 * Checks that sharing writes an image or movie and its text side by side into a folder, then hands
 * that folder to an opener callback if there is one. The opener is a lambda that records
 * addresses, or null, so the results can be compared without starting a program. Further tests
 * cover how the folder is shown to a person, which extensions are refused, and how a screenshot
 * goes from the capture function to the listeners.
 */
#include "platform/share/Share.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/harness/TempDirectory.h"

namespace pw {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the image bytes as written, zero bytes included.
std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The folder goes to the opener as a file address, the way web addresses do, so a test run
// (a journey's opened.txt) sees it and no program is started by the share itself.
TEST(ShareTest, WritesImageAndTextAndHandsTheFolderToTheOpener) {
  TempDirectory dir = TempDirectory::Create("pwtest").value();
  // A folder name a shell would run as commands.
  const fs::path folder = dir.path() / "share $(touch pwned); `touch pwned2` -x";
  std::vector<std::string> opened;
  // The address is copied into a string, since a string_view need not stay valid after the
  // callback returns.
  Share share(folder, [&](std::string_view address) { opened.emplace_back(address); });

  // The zero in the middle would cut the file short if the image were handled as C text.
  const Share::Screenshot png = {0x89, 'P', 'N', 'G', 0, 1, 2};
  auto shared = share.ShareImage(png, "#Pennywhim\nhttps://example.invalid/app");
  ASSERT_TRUE(shared.ok()) << shared.error().message;
  EXPECT_TRUE(shared->opened);
  EXPECT_EQ(shared->image.parent_path(), folder);
  EXPECT_EQ(shared->image.extension(), ".png");
  // The two files share a stem, so a picture and its text can be matched by name.
  EXPECT_EQ(shared->text.stem(), shared->image.stem());
  EXPECT_EQ(Contents(shared->image), std::string("\x89PNG\0\1\2", 7));
  EXPECT_EQ(Contents(shared->text), "#Pennywhim\nhttps://example.invalid/app");
  // Characters outside the plain set become percent codes: a space is %20, $ is %24, a semicolon
  // %3B and a backtick %60, while the slash and the hyphen stay. The temporary directory's own
  // path is expected unchanged.
  EXPECT_EQ(opened, std::vector<std::string>{
                        "file://" + dir.path().string() +
                        "/share%20%24%28touch%20pwned%29%3B%20%60touch%20pwned2%60%20-x"});
  // A relative name, so this looks in the working directory of the test run, where a shell started
  // from here would have created the file.
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(dir.path() / "pwned"));
  EXPECT_FALSE(fs::exists(dir.path() / "pwned2"));

  // A second share in the same second keeps the first one.
  Share quiet(folder, nullptr);
  auto again = quiet.ShareImage({1, 2, 3}, "second");
  ASSERT_TRUE(again.ok());
  // A missing opener is no failure: the share succeeds and only reports that nothing was opened.
  EXPECT_FALSE(again->opened);
  EXPECT_NE(again->image, shared->image);
  EXPECT_EQ(Contents(shared->text), "#Pennywhim\nhttps://example.invalid/app");
  EXPECT_EQ(Contents(again->text), "second");
  EXPECT_EQ(opened.size(), 1u);
}

TEST(ShareTest, TheFolderIsShownAsAPersonReadsIt) {
  struct Case {
    const char* folder;
    const char* home;
    const char* shown;
  };
  // Home is shortened to ~ only as a whole path component, so grandmother2 is not shortened by
  // grandmother. A slash at the end of home changes nothing, a "." component is dropped, and an
  // empty home or "/" shortens nothing, or /tmp/Share would read as ~/tmp/Share.
  for (const Case& c : {
           Case{"/home/grandmother/.local/share/Pennywhim/Share", "/home/grandmother",
                "~/.local/share/Pennywhim/Share"},
           Case{"/home/grandmother/Share", "/home/grandmother/", "~/Share"},
           Case{"/home/grandmother", "/home/grandmother", "~"},
           Case{"/home/grandmother2/Share", "/home/grandmother", "/home/grandmother2/Share"},
           Case{"/srv/pennywhim/./Share", "/home/grandmother", "/srv/pennywhim/Share"},
           Case{"/tmp/Share", "", "/tmp/Share"},
           Case{"/tmp/Share", "/", "/tmp/Share"},
       }) {
    EXPECT_EQ(Share::FolderAsRead(c.folder, c.home), c.shown) << c.folder << " in " << c.home;
  }
}

TEST(ShareTest, WithoutAnOpenerTheFilesAreStillWritten) {
  TempDirectory dir = TempDirectory::Create("pwtest").value();
  Share share(dir.path() / "Share", nullptr);
  auto shared = share.ShareImage({1}, "text");
  ASSERT_TRUE(shared.ok()) << shared.error().message;
  EXPECT_FALSE(shared->opened);
  EXPECT_TRUE(fs::exists(shared->image));
  EXPECT_TRUE(fs::exists(shared->text));
}

TEST(ShareTest, AMovieFileKeepsItsExtensionAndNamesThatLeaveTheFolderAreRefused) {
  TempDirectory dir = TempDirectory::Create("pwtest").value();
  Share share(dir.path() / "Share", nullptr);
  auto shared = share.ShareFile({'G', 'I', 'F'}, ".gif", "text");
  ASSERT_TRUE(shared.ok()) << shared.error().message;
  EXPECT_EQ(shared->image.extension(), ".gif");
  EXPECT_EQ(Contents(shared->image), "GIF");
  // The leading dot is required here, so "gif" is refused. The others are empty, have no letters,
  // or contain a slash or a space.
  for (const char* bad : {"", "gif", ".", "/../../x", "./x", ".GIF/", ".g i"}) {
    EXPECT_FALSE(share.ShareFile({1}, bad, "t").ok()) << bad;
  }
  // Two entries are the movie and the text of the one good share; the refused calls left nothing,
  // not even a text file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "Share"), fs::directory_iterator()),
            2);
}

TEST(ShareTest, ScreenshotReachesListenersThatMayUnsubscribeWhileNotified) {
  TempDirectory dir = TempDirectory::Create("pwtest").value();
  Share share(dir.path(), nullptr);
  EXPECT_FALSE(share.TakeScreenshot().ok()) << "no capture function yet";

  int captures = 0;
  share.SetCaptureFunction([&]() -> Result<Share::Screenshot> {
    ++captures;
    // The picture is a single byte holding the capture's number, so a listener's record shows
    // which shots it got.
    return Share::Screenshot{static_cast<std::uint8_t>(captures)};
  });
  std::vector<int> once_saw, always_saw;
  int once = 0;
  // The lambda captures once by reference, because the id is assigned only after
  // AddScreenshotListener returns. By the first screenshot it holds the real id.
  once = share.AddScreenshotListener([&](const Share::Screenshot& shot) {
    once_saw.push_back(shot[0]);
    share.RemoveScreenshotListener(once);
  });
  share.AddScreenshotListener(
      [&](const Share::Screenshot& shot) { always_saw.push_back(shot[0]); });

  // The first shot carries 1 and reaches both listeners, although the first one removes itself
  // during the call. The second carries 2 and reaches only the one that stayed.
  ASSERT_TRUE(share.TakeScreenshot());
  ASSERT_TRUE(share.TakeScreenshot());
  EXPECT_EQ(once_saw, std::vector<int>{1});
  EXPECT_EQ(always_saw, (std::vector<int>{1, 2}));

  share.SetCaptureFunction([]() -> Result<Share::Screenshot> { return MakeError("no frame"); });
  EXPECT_FALSE(share.TakeScreenshot().ok());
  // Still two: a failed capture is returned to the caller and no listener is called.
  EXPECT_EQ(always_saw.size(), 2u);
}

}  // namespace
}  // namespace pw
