#pragma once
// The media package the scene's pictures and movies go through: the gallery permission, saving
// bytes into a gallery album (or, on old Android versions, a public folder), and the media
// scanner that makes a file written by hand show in the gallery. The desktop one is the engine's
// gallery folder; a device build installs its own, tests a recording double.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/share/Gallery.h"

namespace pennywhim {

class MediaPackage {
 public:
  virtual ~MediaPackage() = default;
  virtual bool HasPermission() const = 0;
  virtual void RequestPermission() = 0;
  // `album`: an album name ("Pennywhim"), or a folder path on Android 9 and older.
  virtual pw::Result<std::filesystem::path> SaveToGallery(std::string_view album,
                                                          std::string_view file_name,
                                                          std::string_view extension,
                                                          const std::vector<std::uint8_t>& bytes,
                                                          bool is_image) = 0;
  // Broadcasts "android.intent.action.MEDIA_SCANNER_SCAN_FILE" for `address` ("file://...").
  virtual pw::Status ScanFile(std::string_view address) = 0;
};

// The desktop: albums are folders inside the gallery folder; nothing needs scanning.
class DesktopMediaPackage : public MediaPackage {
 public:
  DesktopMediaPackage() = default;
  explicit DesktopMediaPackage(std::filesystem::path pictures) : gallery_(std::move(pictures)) {}

  bool HasPermission() const override { return gallery_.HasPermission(); }
  void RequestPermission() override { gallery_.RequestPermission(); }
  pw::Result<std::filesystem::path> SaveToGallery(std::string_view album,
                                                  std::string_view file_name,
                                                  std::string_view extension,
                                                  const std::vector<std::uint8_t>& bytes,
                                                  bool is_image) override;
  pw::Status ScanFile(std::string_view) override { return pw::Status::Ok(); }
  pw::Gallery& gallery() { return gallery_; }

 private:
  pw::Gallery gallery_;
};

}  // namespace pennywhim
