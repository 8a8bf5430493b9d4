#pragma once
// Whether the platform keeps the data directory for good. A desktop's disk does. A browser may
// clear a site's storage when it runs short of room unless the site was granted persistent
// storage (the page asks for it at start, platform/web/page/pennywhim-page.js), and it may have
// cleared it between two visits. CMake picks KeepingDesktop.cpp or KeepingWeb.cpp. Main thread.

namespace pw {

enum class StorageKeeping {
  Kept,      // the works stay until the app or the person removes them
  MayClear,  // the browser may clear them when it needs room
  Asking,    // the browser has not answered yet
};

StorageKeeping CurrentStorageKeeping();

// True once, at the first call, when works were stored here before and the browser's storage came
// back empty at this start: the browser cleared it between visits.
bool TakeStorageCleared();

}  // namespace pw
