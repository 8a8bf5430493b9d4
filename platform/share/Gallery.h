#pragma once
// The media gallery. On the desktop it is a "Pennywhim" folder in the user's Pictures folder;
// permission is always granted there (tests can deny it to walk the refusal path).

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace pw {

class Gallery {
 public:
  static constexpr std::string_view kAppFolder = "Pennywhim";

  // $PENNYWHIM_GALLERY_DIR when set (journeys and tests look there for what the user got);
  // else `xdg-user-dir PICTURES` when that tool answers with a folder other than home, else
  // $HOME/Pictures.
  static std::filesystem::path DefaultPicturesFolder();

  Gallery();
  explicit Gallery(std::filesystem::path pictures_folder);

  bool HasPermission() const { return permission_granted_; }
  // Asks for access; the answer shows in HasPermission (granted at once on the desktop).
  void RequestPermission();
  void SetPermissionForTesting(bool granted, bool grant_on_request);

  // Where saves go: <Pictures>/Pennywhim, or a subfolder of it for another album name.
  std::filesystem::path AlbumFolder(std::string_view album) const;

  // Saves `bytes` as <album folder>/<file_name><extension> ("20250301140509", ".png"). An
  // existing file is never replaced: the name gets "-1", "-2", ... until it is free. The album and
  // the file name must be plain names. Returns the path written. Temporaries that saves killed
  // long ago left in the album are removed on the way.
  Result<std::filesystem::path> Save(std::string_view album, std::string_view file_name,
                                     std::string_view extension,
                                     const std::vector<std::uint8_t>& bytes);

 private:
  std::filesystem::path pictures_folder_;
  bool permission_granted_ = true;
  bool grant_on_request_ = true;
};

}  // namespace pw
