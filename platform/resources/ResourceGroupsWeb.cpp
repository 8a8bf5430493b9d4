#include <emscripten.h>

#include <string>

#include "platform/resources/ResourceGroups.h"

// (No strict comparisons in these: the formatter splits them.)
// The page's group loader (platform/web/page/pennywhim-groups.js) does the fetching and writes an
// arrived group's files under /resources; these ask it, on the main thread. Without the loader
// (a page of another kind) everything counts as here.
EM_JS(void, pw_groups_request, (int kind, const char* key), {
  const groups = typeof window != 'undefined' && window.pwGroups;
  if (groups) groups.request(kind ? 'language' : 'screen', UTF8ToString(key));
});

// 1 here, 0 coming, -1 failed; `bytes` gets [loaded, total].
EM_JS(int, pw_groups_progress, (const char* key, double* bytes), {
  const groups = typeof window != 'undefined' && window.pwGroups;
  if (!groups) return 1;
  const p = groups.progress('screen', UTF8ToString(key));
  HEAPF64[bytes >> 3] = p.loaded;
  HEAPF64[(bytes >> 3) + 1] = p.total;
  return p.failed ? -1 : p.here ? 1 : 0;
});

EM_JS(void, pw_groups_fetch_all, (), {
  if (typeof window != 'undefined' && window.pwGroups) window.pwGroups.fetchAllInBackground();
});

EM_JS(int, pw_groups_arrived, (), {
  return typeof window != 'undefined' && window.pwGroups ? window.pwGroups.arrivedCount() : 0;
});

namespace pw {
namespace {

class Fetched final : public ResourceGroups {
 public:
  void RequestScreen(std::string_view screen) override {
    pw_groups_request(0, std::string(screen).c_str());
  }
  Progress ScreenProgress(std::string_view screen) override {
    double bytes[2] = {0, 0};
    const int state = pw_groups_progress(std::string(screen).c_str(), bytes);
    Progress p;
    p.loaded = static_cast<std::uint64_t>(bytes[0]);
    p.total = static_cast<std::uint64_t>(bytes[1]);
    p.here = state == 1;
    p.failed = state < 0;
    return p;
  }
  void RequestLanguage(std::string_view code) override {
    pw_groups_request(1, std::string(code).c_str());
  }
  void FetchAllInBackground() override { pw_groups_fetch_all(); }
  int arrived_count() override { return pw_groups_arrived(); }
};

}  // namespace

std::unique_ptr<ResourceGroups> MakeResourceGroups() { return std::make_unique<Fetched>(); }

}  // namespace pw
