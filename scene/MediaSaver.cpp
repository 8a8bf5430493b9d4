/*
 * Saves a finished picture, GIF or video by one of three routes, chosen in Save from the platform,
 * the SDK number and the extension. A caller first asks PrepareFolder for a folder and passes the
 * result on to Save, which reads it only on Android below SDK 29. From SDK 29 the bridge gets the
 * bytes under a name from FreshName, which remembers what it gave out. Old-Android pictures are
 * written straight into the folder, and everything else goes to the media package.
 */
#include "scene/MediaSaver.h"

#include <system_error>

#include "app/PermissionCheck.h"
#include "platform/base/FreeName.h"
#include "platform/storage/Storage.h"
#include "scene/MediaPackage.h"

namespace pennywhim {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxNameAttempts = 10000;

}  // namespace

MediaSaver::MediaSaver(pw::Platform platform, int android_sdk, MediaPackage* media,
                       PermissionCheck* bridge, fs::path data_dir)
    : platform_(platform),
      android_sdk_(android_sdk),
      media_(media),
      bridge_(bridge),
      data_dir_(std::move(data_dir)) {}

fs::path MediaSaver::ExternalStorageRoot(const fs::path& data_dir) {
  // The generic form has forward slashes on every system, so the search works on one spelling:
  // "/storage/emulated/0/Android/data/x" gives "/storage/emulated/0". A match at position 0 would
  // leave an empty root and is passed over.
  const std::string text = data_dir.generic_string();
  const std::size_t at = text.find("/Android");
  if (at != std::string::npos && at > 0) return fs::path(text.substr(0, at));
  // No "/Android" in the path (a desktop or an unusual device layout): beside the data directory.
  fs::path parent = data_dir.lexically_normal();
  // A trailing slash counts as an empty last part: "/a/b/" first becomes "/a/b", so that the next
  // step gives "/a" and not the data directory itself.
  if (!parent.empty() && !parent.has_filename()) parent = parent.parent_path();
  return parent.has_parent_path() ? parent.parent_path() : parent;
}

bool MediaSaver::OldAndroid() const {
  return platform_ == pw::Platform::kAndroid && android_sdk_ < 29;
}

bool MediaSaver::NewAndroid() const {
  return platform_ == pw::Platform::kAndroid && android_sdk_ >= 29;
}

fs::path MediaSaver::PrepareFolder(const char* leaf) const {
  if (!OldAndroid()) return {};
  fs::path folder = ExternalStorageRoot(data_dir_) / "Pennywhim" / leaf;
  std::error_code ec;
  fs::create_directories(folder, ec);
  return folder;
}

std::string MediaSaver::FreshName(const std::string& stamp, const std::string& extension) {
  for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
    std::string name = pw::NumberedName(stamp, extension, attempt);
    if (handed_out_.insert(name).second) return name;
  }
  return pw::NumberedName(stamp, extension, kMaxNameAttempts);
}

pw::Result<std::string> MediaSaver::Save(const std::vector<std::uint8_t>& bytes,
                                         const std::string& stamp, const std::string& extension,
                                         const fs::path& folder) {
  // GIFs and videos are movies: the "Movies" album, through the media package on old Android.
  const bool video = extension == ".mp4";
  const bool movie = extension == ".gif" || video;
  if (NewAndroid()) {
    // The name is used up even when the bridge then fails, so a retry with the same stamp goes out
    // under another one.
    const std::string name = FreshName(stamp, extension);
    if (!bridge_ || !bridge_->SaveImageAndroid(name, bytes)) {
      return pw::MakeError("the picture collection cannot be reached");
    }
    return name;
  }
  if (OldAndroid() && !movie) {
    pw::Storage storage(folder);
    if (!storage.DirectoryExists("")) {
      return pw::MakeError("cannot create '" + folder.string() + "'");
    }
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
      const std::string name = pw::NumberedName(stamp, extension, attempt);
      if (storage.FileExists(name)) continue;
      if (pw::Status st = storage.WriteNewFile(name, bytes); !st) {
        // A file that turned up between the check and the write means the name is taken, so the
        // next number is tried. Any other failure would repeat for each number and ends the save
        // at once.
        if (storage.FileExists(name)) continue;
        return st.error();
      }
      return (folder / name).string();
    }
    return pw::MakeError("no free file name for '" + stamp + "'");
  }
  if (!media_) return pw::MakeError("no media package");
  std::string album;
  if (OldAndroid()) {
    album = folder.string();
  } else if (platform_ == pw::Platform::kIos) {
    album = "Pennywhim";
  } else {
    album = movie ? "Movies" : "Pictures";
  }
  // A GIF counts as a movie for the album but still as an image here; only ".mp4" passes false.
  auto saved = media_->SaveToGallery(album, stamp, extension, bytes, !video);
  if (!saved) return saved.error();
  return saved->string();
}

}  // namespace pennywhim
