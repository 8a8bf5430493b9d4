#include "platform/share/Gallery.h"

#include <cstdlib>

#include "platform/device/Process.h"
#include "platform/share/FileName.h"
#include "platform/share/HandOff.h"
#include "platform/storage/Storage.h"

namespace pw {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxNameAttempts = 10000;

fs::path HomeFolder() {
  const char* home = std::getenv("HOME");
  return home != nullptr && *home != '\0' ? fs::path(home) : fs::temp_directory_path();
}

bool IsPlainExtension(std::string_view extension) {
  if (extension.size() < 2 || extension.front() != '.') return false;
  for (char c : extension.substr(1)) {
    bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

}  // namespace

fs::path Gallery::DefaultPicturesFolder() {
  if (const char* chosen = std::getenv("PENNYWHIM_GALLERY_DIR"); chosen != nullptr && *chosen)
    return fs::path(chosen);
  const fs::path home = HomeFolder();
  if (FindProgram("xdg-user-dir")) {
    if (auto answer = RunAndCapture({"xdg-user-dir", "PICTURES"})) {
      std::string folder = *answer;
      while (!folder.empty() && (folder.back() == '\n' || folder.back() == '\r')) folder.pop_back();
      // The tool answers with home itself when no Pictures folder is configured.
      if (!folder.empty() && folder.front() == '/' && fs::path(folder) != home &&
          fs::path(folder) != home / "") {
        return fs::path(folder);
      }
    }
  }
  return home / "Pictures";
}

Gallery::Gallery() : Gallery(DefaultPicturesFolder()) {}

Gallery::Gallery(std::filesystem::path pictures_folder)
    : pictures_folder_(std::move(pictures_folder)) {}

void Gallery::RequestPermission() {
  if (grant_on_request_) permission_granted_ = true;
}

void Gallery::SetPermissionForTesting(bool granted, bool grant_on_request) {
  permission_granted_ = granted;
  grant_on_request_ = grant_on_request;
}

fs::path Gallery::AlbumFolder(std::string_view album) const {
  fs::path folder = pictures_folder_ / std::string(kAppFolder);
  if (!album.empty() && album != kAppFolder) folder /= std::string(album);
  return folder;
}

Result<fs::path> Gallery::Save(std::string_view album, std::string_view file_name,
                               std::string_view extension, const std::vector<std::uint8_t>& bytes) {
  if (!permission_granted_) return MakeError("no permission to write to the gallery");
  if (!album.empty() && !IsPlainFileName(album)) {
    return MakeError("album '" + std::string(album) + "' is not a plain name");
  }
  if (!IsPlainFileName(file_name)) {
    return MakeError("'" + std::string(file_name) + "' is not a plain file name");
  }
  std::string suffix(extension);
  if (!suffix.empty() && suffix.front() != '.') suffix.insert(0, ".");
  if (!IsPlainExtension(suffix)) {
    return MakeError("'" + std::string(extension) + "' is not a file extension");
  }
  const fs::path folder = AlbumFolder(album);
  Storage storage(folder);
  if (!storage.DirectoryExists("")) {
    return MakeError("cannot create the gallery folder '" + folder.string() + "'");
  }
  auto claimed = ClaimFreeName(kMaxNameAttempts, [&](int attempt) -> Result<bool> {
    const std::string name = NumberedName(file_name, suffix, attempt);
    if (storage.NameTaken(name)) return false;
    Status written = storage.WriteNewFile(name, bytes);
    if (written) return true;
    if (storage.NameTaken(name)) return false;
    return written.error();
  });
  if (!claimed) {
    return MakeError("no free file name for '" + std::string(file_name) +
                     "': " + claimed.error().message);
  }
  const fs::path kept = folder / NumberedName(file_name, suffix, *claimed);
  HandOff(kept, HandOffKind::Keep, "");
  return kept;
}

}  // namespace pw
