#pragma once
// The share sheet. A screenshot is taken through a capture function the renderer installs and
// delivered to listeners; sharing it with a text writes both into a share folder and, on the
// desktop, shows that folder with the desktop's opener (when one is installed).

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

  struct Shared {
    std::filesystem::path image;
    std::filesystem::path text;
    bool opened = false;  // the opener was started
  };

  // <data directory>/Share.
  static std::filesystem::path DefaultFolder();
  // {"xdg-open"} (or "open" on macOS) when installed, else empty: no opener.
  static std::vector<std::string> DefaultOpener();

  Share();
  // `opener` is the program and its leading arguments; the folder is appended as one more
  // argument. It is run directly, not through a shell.
  Share(std::filesystem::path folder, std::vector<std::string> opener);

  void SetCaptureFunction(CaptureFunction capture) { capture_ = std::move(capture); }

  // Listeners may remove themselves (or others) while being notified.
  int AddScreenshotListener(ScreenshotListener listener);
  void RemoveScreenshotListener(int id);

  // Captures the screen and tells every listener. Fails without a capture function or when the
  // capture fails; listeners then hear nothing.
  Status TakeScreenshot();

  // Writes <stamp>.png and <stamp>.txt (UTF-8) into the share folder, never replacing older
  // ones, then opens the folder.
  Result<Shared> ShareImage(const Screenshot& png, std::string_view text);
  // The same for any picture file: <stamp><extension> (".gif") and <stamp>.txt.
  Result<Shared> ShareFile(const std::vector<std::uint8_t>& bytes, std::string_view extension,
                           std::string_view text);

  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  std::vector<std::string> opener_;
  CaptureFunction capture_;
  std::vector<std::pair<int, ScreenshotListener>> listeners_;
  int next_listener_id_ = 1;
};

}  // namespace pw
