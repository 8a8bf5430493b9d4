#include <emscripten.h>
#include <emscripten/threading.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/share/HandOff.h"

// clang-format off
EM_JS(void, pw_hand_off, (const char* path_ptr, int share, const char* text_ptr), {
  const path = UTF8ToString(path_ptr);
  const text = UTF8ToString(text_ptr);
  const name = path.split('/').pop();
  const bytes = FS.readFile(path);
  const type = name.endsWith('.gif')   ? 'image/gif'
               : name.endsWith('.png') ? 'image/png'
               : name.endsWith('.zip') ? 'application/zip'
                                       : 'application/octet-stream';
  const download = function() {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type : type}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 60000);
    Module.pwLastHandOff = {name : name, how : 'download'};
  };
  // The way is decided here and now, and told to the app (LastShareWay) before this returns.
  const activated = !navigator.userActivation || navigator.userActivation.isActive;
  if (share && navigator.canShare && activated) {
    const file = new File([bytes], name, {type : type});
    if (navigator.canShare({files : [file]})) {
      Module.pwShareWay = 2;
      navigator.share({files : [file], text : text})
          .then(function() { Module.pwLastHandOff = {name : name, how : 'share'}; },
                function(error) { if (error.name != 'AbortError') download(); });
      return;
    }
  }
  if (share) Module.pwShareWay = 1;
  download();
});

EM_JS(int, pw_share_way, (), { return Module.pwShareWay | 0; });
// clang-format on

namespace pw {
namespace {

struct Pending {
  std::string path;
  int share;
  std::string text;
};
std::mutex pending_mutex;
std::vector<Pending> pending;

}  // namespace

void HandOff(const std::filesystem::path& file, HandOffKind kind, std::string_view text) {
  Pending item{file.string(), kind == HandOffKind::Share ? 1 : 0, std::string(text)};
  if (emscripten_is_main_runtime_thread()) {
    pw_hand_off(item.path.c_str(), item.share, item.text.c_str());
    return;
  }
  // Another thread's file goes out at the main thread's next frame end (ServeHandOffs): no
  // other thread runs code on the main thread, which Asyncify may have waiting for the browser.
  std::lock_guard lock(pending_mutex);
  pending.push_back(std::move(item));
}

HandOffWay KeepWay() { return HandOffWay::Download; }

HandOffWay LastShareWay() {
  return pw_share_way() == 2 ? HandOffWay::ShareSheet : HandOffWay::Download;
}

void ServeHandOffs() {
  std::vector<Pending> taken;
  {
    std::lock_guard lock(pending_mutex);
    taken.swap(pending);
  }
  for (const Pending& item : taken) pw_hand_off(item.path.c_str(), item.share, item.text.c_str());
}

}  // namespace pw
