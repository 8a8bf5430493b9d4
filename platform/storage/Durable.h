#pragma once
// Makes what Storage just changed survive the app's end. On the desktop the file system's fsync
// has done it already. On the web the data directory is a copy in memory of a folder in the
// browser's IndexedDB: a write counts as done only once that copy has been written back. A worker
// thread's write waits for the write-back here; the main thread's is waited for at the end of
// the frame it was made in (platform/engine/HostTurn.h), before the browser's next turn.
// CMake picks DurableDesktop.cpp or DurableWeb.cpp.

#include "platform/base/Result.h"

namespace pw {

// fsync of a file or folder. On the web a no-op: emscripten's fsync writes the whole IndexedDB
// mount back by suspending the main thread (Asyncify), which breaks when a worker's fsync is
// run there; MakeDurable does that write-back instead.
int FlushToDisk(int fd);

Status MakeDurable();

// The web's main thread, at each frame's end: starts the write-back that threads asked for and
// says whether one is still unfinished. (Nothing to do on the desktop.)
bool ServeDurableWrites();

// A main-thread write cannot wait for its write-back (see MakeDurable), so whoever must know that
// it was kept takes the number of the last write-back asked for and looks at it on later frames.
// Every write-back writes the whole data directory, so a later one that succeeds keeps an earlier
// change too. (On the desktop every write is kept as it returns.)
enum class WriteBack { kPending, kKept, kRefused };
int LastDurableAsk();
WriteBack WriteBackOf(int ask);

}  // namespace pw
