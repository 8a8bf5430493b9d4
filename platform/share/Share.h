#pragma once
// The share sheet. A screenshot is taken through a capture function the renderer installs and
// delivered to listeners; sharing it with a text writes both into a share folder and, on the
// desktop, hands that folder as a file address to an opener: the one web addresses go through,
// so a test run writes the address down where a real run starts the desktop's file manager.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace pw {

class Share {
 public:
  // PNG bytes of the whole screen.
  using Screenshot = std::vector<std::uint8_t>;
  using CaptureFunction = std::function<Result<Screenshot>()>;
  using ScreenshotListener = std::function<void(const Screenshot&)>;

  // Hands an address ("file:///home/...") to the system; results are not checked.
  using Opener = std::function<void(std::string_view address)>;

  struct Shared {
    std::filesystem::path image;
    std::filesystem::path text;
    // The folder as a person reads it (FolderAsRead), for telling the child where the files are.
    std::string shown_folder;
    bool opened = false;  // the folder was handed to the opener
  };

  // <data directory>/Share.
  static std::filesystem::path DefaultFolder();
  // "file://" and the absolute path, each byte other than a letter, a digit, "/" and "-._~"
  // written as %XX, so no character of a folder name can read as anything else.
  static std::string FileAddress(const std::filesystem::path& absolute);
  // `folder` with the home folder written as "~" ("~/.local/share/..."); any other folder whole.
  static std::string FolderAsRead(const std::filesystem::path& folder,
                                  const std::filesystem::path& home);
  // $HOME, or empty where there is none.
  static std::filesystem::path HomeFolder();

  // The default folder, no opener.
  Share();
  Share(std::filesystem::path folder, Opener opener);

  void SetCaptureFunction(CaptureFunction capture) { capture_ = std::move(capture); }

  // Listeners may remove themselves (or others) while being notified.
  int AddScreenshotListener(ScreenshotListener listener);
  void RemoveScreenshotListener(int id);

  // Captures the screen and tells every listener. Fails without a capture function or when the
  // capture fails; listeners then hear nothing.
  Status TakeScreenshot();

  // Writes <stamp>.png and <stamp>.txt (UTF-8) into the share folder, never replacing older
  // ones, then hands the folder's address to the opener.
  Result<Shared> ShareImage(const Screenshot& png, std::string_view text);
  // The same for any picture file: <stamp><extension> (".gif") and <stamp>.txt.
  Result<Shared> ShareFile(const std::vector<std::uint8_t>& bytes, std::string_view extension,
                           std::string_view text);

  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  Opener opener_;
  CaptureFunction capture_;
  std::vector<std::pair<int, ScreenshotListener>> listeners_;
  int next_listener_id_ = 1;
};

}  // namespace pw
