/*
 * Saves bytes as a new file in an album folder and never replaces an existing one. Save checks the
 * permission and the names before it touches the disk, makes the folders, tries numbered names
 * until a write succeeds, then passes the file to HandOff. The pictures folder is chosen at
 * construction, so a later change of the environment does not move an existing Gallery.
 */
#include "platform/share/Gallery.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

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
  // A lone "." is too short, and ".tar.gz" fails at its second dot.
  if (extension.size() < 2 || extension.front() != '.') return false;
  for (char c : extension.substr(1)) {
    bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

// The album's folder and those above it, made where missing: a file or a dangling link at one of
// the names is reported as such, and a folder that cannot be made says why.
Status MakeAlbumFolder(const fs::path& folder) {
  // Grows from the top, so each parent exists before its child is made: "/", "/home", "/home/a"
  // and so on.
  fs::path at;
  for (const fs::path& part : folder) {
    at /= part;
    std::error_code ec;
    // Does not follow links, so a dangling link shows up as a taken name instead of a missing one.
    const fs::file_status status = fs::symlink_status(at, ec);
    if (!ec && fs::is_directory(status)) continue;
    if (!ec && fs::exists(status)) {
      // A link to a folder is the user's own choice (a Pictures folder on another disk).
      std::error_code target_error;
      if (fs::is_symlink(status) && fs::is_directory(fs::status(at, target_error))) continue;
      return MakeError("'" + at.string() + "' is a file or a broken link, not a folder", ENOTDIR);
    }
    // False without an error means the folder appeared since the check, which is no failure.
    if (!fs::create_directory(at, ec) && ec) {
      return MakeError("cannot make the gallery folder '" + at.string() + "': " + ec.message(),
                       ec.value());
    }
  }
  return Status::Ok();
}

}  // namespace

fs::path Gallery::DefaultPicturesFolder() {
  if (const char* chosen = std::getenv("PENNYWHIM_GALLERY_DIR"); chosen != nullptr && *chosen)
    return fs::path(chosen);
  const fs::path home = HomeFolder();
  if (FindProgram("xdg-user-dir")) {
    if (auto answer = RunAndCapture({"xdg-user-dir", "PICTURES"})) {
      // The trailing newline would otherwise become part of the folder's name. Home is compared in
      // both spellings, "/home/a" and "/home/a/", because a trailing slash makes paths unequal.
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
  // A request can only grant: with granting switched off it leaves the flag as it was.
  if (grant_on_request_) permission_granted_ = true;
}

void Gallery::SetPermissionForTesting(bool granted, bool grant_on_request) {
  permission_granted_ = granted;
  grant_on_request_ = grant_on_request;
}

fs::path Gallery::AlbumFolder(std::string_view album) const {
  fs::path folder = pictures_folder_ / std::string(kAppFolder);
  // An empty album and the app folder's own name both mean the app folder itself, so it is never
  // nested in itself.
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
  // "png" and ".png" both end up as ".png"; an empty extension stays empty and is refused below.
  if (!suffix.empty() && suffix.front() != '.') suffix.insert(0, ".");
  if (!IsPlainExtension(suffix)) {
    return MakeError("'" + std::string(extension) + "' is not a file extension");
  }
  const fs::path folder = AlbumFolder(album);
  if (Status made = MakeAlbumFolder(folder); !made) return made.error();
  Storage storage(folder);
  if (!storage.DirectoryExists("")) {
    return MakeError("cannot open the gallery folder '" + folder.string() + "'", ENOTDIR);
  }
  // Listing removes the temporaries of saves that a kill cut short long ago, as the stores'
  // listings do; nothing else lists an album.
  (void)storage.ListEntries("");
  auto claimed = ClaimFreeName(kMaxNameAttempts, [&](int attempt) -> Result<bool> {
    const std::string name = NumberedName(file_name, suffix, attempt);
    if (storage.NameTaken(name)) return false;
    Status written = storage.WriteNewFile(name, bytes);
    if (written) return true;
    // Another writer may take the name between the check above and the write. Looking again turns
    // that failure into a taken name, while other errors are passed on.
    if (storage.NameTaken(name)) return false;
    return written.error();
  });
  if (!claimed) {
    return MakeError(
        "no free file name for '" + std::string(file_name) + "': " + claimed.error().message,
        claimed.error().code);
  }
  // The claimed attempt number gives the same name that was written in the loop.
  const fs::path kept = folder / NumberedName(file_name, suffix, *claimed);
  HandOff(kept, HandOffKind::Keep, "");
  return kept;
}

}  // namespace pw
