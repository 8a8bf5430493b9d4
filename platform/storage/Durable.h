#pragma once
// Makes what Storage just changed survive the app's end. On the desktop the file system's fsync
// has done it already. On the web the data directory is a copy in memory of a folder in the
// browser's IndexedDB: a write counts as done only once that copy has been written back, so this
// waits for the write-back (on the main thread by yielding to the browser, elsewhere by blocking).
// CMake picks DurableDesktop.cpp or DurableWeb.cpp.

#include "platform/base/Result.h"

namespace pw {

Status MakeDurable();

}  // namespace pw
