#pragma once
// Where a picture or a GIF made in the app goes on this system: on Android 10 and later the
// maker's plug-in, never handed one name twice; on Android 9 and older a public folder under the
// external storage root (a picture written by hand, a GIF through the media package); on iOS the
// "Pennywhim" album of the media package; elsewhere the gallery's "Pictures" or "Movies". The
// scene's full-screen view and the studio's movie GIFs both save through it.

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/device/Device.h"

namespace pennywhim {

class MediaPackage;
class PermissionCheck;

class MediaSaver {
 public:
  // `data_dir` is the private data directory; its path up to "/Android" is the external storage
  // root. `media` and `bridge` may be null: what needs them then fails.
  MediaSaver(pw::Platform platform, int android_sdk, MediaPackage* media, PermissionCheck* bridge,
             std::filesystem::path data_dir);

  // On Android 9 and older the public folder "Pennywhim/<leaf>", made now (a failure shows when
  // saving); elsewhere empty, where the gallery decides.
  std::filesystem::path PrepareFolder(const char* leaf) const;
  // Saves `bytes` as a new file named after `stamp` (numbered when taken) with `extension`
  // (".png", ".gif" or ".mp4"), into `folder` from PrepareFolder. Returns a path, or the name
  // handed to the plug-in.
  pw::Result<std::string> Save(const std::vector<std::uint8_t>& bytes, const std::string& stamp,
                               const std::string& extension, const std::filesystem::path& folder);

  bool OldAndroid() const;
  bool NewAndroid() const;

  // The external storage root for a data directory: its path up to (not including) "/Android",
  // or, when it has none, the data directory's parent.
  static std::filesystem::path ExternalStorageRoot(const std::filesystem::path& data_dir);

 private:
  // A file name not handed out before in this run.
  std::string FreshName(const std::string& stamp, const std::string& extension);

  pw::Platform platform_;
  int android_sdk_;
  MediaPackage* media_;
  PermissionCheck* bridge_;
  std::filesystem::path data_dir_;
  std::set<std::string> handed_out_;
};

}  // namespace pennywhim
