#pragma once
// Where the resources arrive in groups. On the desktop every file is under the resource root from
// the start; the web build fetches the shell's files before the first frame and each screen's art
// (and the big fonts) when a screen or a language first needs it, or in the background before
// that (platform/web/page/pennywhim-groups.js, groups made by platform/web/groups/pack-groups.mjs).
// Main thread only.

#include <cstdint>
#include <memory>
#include <string_view>

namespace pw {

class ResourceGroups {
 public:
  // How far what was asked for has come: its bytes so far and in all, and whether all of it is
  // here (also when nothing was needed) or a fetch failed.
  struct Progress {
    std::uint64_t loaded = 0;
    std::uint64_t total = 0;
    bool here = true;
    bool failed = false;
    float fraction() const {
      return here ? 1.f : total ? static_cast<float>(loaded) / static_cast<float>(total) : 0.f;
    }
  };

  virtual ~ResourceGroups() = default;
  // Starts fetching what the screen needs and is not here yet (a failed fetch starts again).
  virtual void RequestScreen(std::string_view screen) = 0;
  virtual Progress ScreenProgress(std::string_view screen) = 0;
  // The same for the fonts that texts in a language (its code, "ja") need.
  virtual void RequestLanguage(std::string_view code) = 0;
  // Fetches every group not here yet, one after another, without holding anything up.
  virtual void FetchAllInBackground() = 0;
  // Counts the groups that arrived since the start, for whoever looks for files anew (fonts).
  virtual int arrived_count() = 0;
};

// This build's groups: every file at once on the desktop, fetched groups on the web.
std::unique_ptr<ResourceGroups> MakeResourceGroups();

}  // namespace pw
