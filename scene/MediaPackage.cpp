/*
 * Passes a save straight on to the gallery member and returns its result; the image flag makes no
 * difference.
 */
#include "scene/MediaPackage.h"

namespace pennywhim {

pw::Result<std::filesystem::path> DesktopMediaPackage::SaveToGallery(
    std::string_view album, std::string_view file_name, std::string_view extension,
    const std::vector<std::uint8_t>& bytes, bool) {
  return gallery_.Save(album, file_name, extension, bytes);
}

}  // namespace pennywhim
