/*
 * Passes screenshots to listeners and writes a picture together with its text into a folder for
 * sharing. TakeScreenshot runs the installed capture function and calls the listeners; it saves
 * nothing itself. ShareImage and ShareFile do the saving: they claim one number for both file
 * names, write the pair through Storage, and pass the folder's address to the opener if one is
 * set. The capture function must be set before TakeScreenshot, while sharing works without it.
 */
#include "platform/share/Share.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "platform/device/Device.h"
#include "platform/share/FileName.h"
#include "platform/share/HandOff.h"
#include "platform/storage/Storage.h"

namespace pw {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxNameAttempts = 10000;

}  // namespace

fs::path Share::DefaultFolder() { return Storage::DefaultRoot() / "Share"; }

std::string Share::FileAddress(const fs::path& absolute) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string address = "file://";
  for (const char ch : absolute.string()) {
    // Through unsigned char, since a negative char would index kHex out of range: the byte 0xC3
    // becomes 195, and c >> 4 = 12 with c & 15 = 3 give "%C3".
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      address += ch;
    } else {
      address += '%';
      address += kHex[c >> 4];
      address += kHex[c & 15];
    }
  }
  return address;
}

std::string Share::FolderAsRead(const fs::path& folder, const fs::path& home) {
  const std::string whole = folder.lexically_normal().string();
  std::string base = home.empty() ? std::string() : home.lexically_normal().string();
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (base.empty() || base == "/") return whole;
  if (whole == base || whole == base + "/") return "~";
  // The byte after the base must be a slash: with home /home/u, "/home/u/x" becomes "~/x" but
  // "/home/user" stays whole.
  if (whole.size() > base.size() && whole.compare(0, base.size(), base) == 0 &&
      whole[base.size()] == '/') {
    return "~" + whole.substr(base.size());
  }
  return whole;
}

fs::path Share::HomeFolder() {
  const char* home = std::getenv("HOME");
  // A relative HOME counts as none; the empty path makes FolderAsRead return the folder whole.
  return home && *home == '/' ? fs::path(home) : fs::path();
}

Share::Share() : Share(DefaultFolder(), nullptr) {}

Share::Share(fs::path folder, Opener opener)
    : folder_(std::move(folder)), opener_(std::move(opener)) {}

int Share::AddScreenshotListener(ScreenshotListener listener) {
  int id = next_listener_id_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void Share::RemoveScreenshotListener(int id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

Status Share::TakeScreenshot() {
  if (!capture_) return MakeError("no screen to capture");
  auto shot = capture_();
  if (!shot) return shot.error();
  // Copy first: the listener this is meant for unsubscribes itself while handling the shot.
  std::vector<std::pair<int, ScreenshotListener>> listeners = listeners_;
  for (auto& [id, listener] : listeners) {
    // Looked up in the live list, so a listener removed by an earlier one is not called; one added
    // during the loop is not in the copy and first hears the next shot.
    bool still_listening = std::any_of(listeners_.begin(), listeners_.end(),
                                       [id = id](const auto& entry) { return entry.first == id; });
    if (still_listening) listener(*shot);
  }
  return Status::Ok();
}

Result<Share::Shared> Share::ShareImage(const Screenshot& png, std::string_view text) {
  return ShareFile(png, ".png", text);
}

Result<Share::Shared> Share::ShareFile(const std::vector<std::uint8_t>& bytes,
                                       std::string_view extension, std::string_view text) {
  const std::string ext(extension);
  // A dot and one to seven lowercase letters or digits, so no slash can get into the file name.
  if (ext.size() < 2 || ext.size() > 8 || ext[0] != '.' ||
      !std::all_of(ext.begin() + 1, ext.end(),
                   [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); })) {
    return MakeError("not a file extension: '" + ext + "'");
  }
  Storage storage(folder_);
  // The Storage constructor swallows a failed create, and "" names its root, so this is where a
  // missing folder shows.
  if (!storage.DirectoryExists("")) {
    return MakeError("cannot create the share folder '" + folder_.string() + "'");
  }
  const std::string stem = FormatTimestamp(ToLocalDateTime(std::time(nullptr)));
  const std::vector<std::uint8_t> text_bytes(text.begin(), text.end());
  auto claimed = ClaimFreeName(kMaxNameAttempts, [&](int attempt) -> Result<bool> {
    const std::string image_name = NumberedName(stem, ext, attempt);
    const std::string text_name = NumberedName(stem, ".txt", attempt);
    // Picture and text share one number, so an attempt counts only if both names are free.
    if (storage.NameTaken(image_name) || storage.NameTaken(text_name)) return false;
    if (Status written = storage.WriteNewFile(image_name, bytes); !written) {
      if (storage.NameTaken(image_name)) return false;
      return written.error();
    }
    if (Status written = storage.WriteNewFile(text_name, text_bytes); !written) {
      (void)storage.DeleteFile(image_name);
      if (storage.NameTaken(text_name)) return false;
      return written.error();
    }
    return true;
  });
  if (!claimed) {
    return MakeError("no free file name in the share folder: " + claimed.error().message);
  }
  Shared shared;
  shared.image = folder_ / NumberedName(stem, ext, *claimed);
  shared.text = folder_ / NumberedName(stem, ".txt", *claimed);
  HandOff(shared.image, HandOffKind::Share, text);
  std::error_code ec;
  const fs::path absolute = fs::absolute(folder_, ec).lexically_normal();
  shared.shown_folder = FolderAsRead(absolute, HomeFolder());
  if (opener_) {
    opener_(FileAddress(absolute));
    // Says only that the address was passed on; the opener returns nothing.
    shared.opened = true;
  }
  return shared;
}

}  // namespace pw
