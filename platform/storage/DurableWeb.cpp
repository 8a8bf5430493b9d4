#include <emscripten.h>
#include <emscripten/threading.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

#include "platform/storage/Durable.h"

// Write-backs are asked for by number and started only by the main thread at the end of a frame
// (ServeDurableWrites, from platform/engine/HostTurnWeb.cpp): no other thread runs code on the
// main thread, which would re-enter it while Asyncify has it waiting for the browser.
namespace {
std::atomic<int> asked{0};     // write-backs asked for so far
std::atomic<int> started{0};   // the last one the main thread started
std::atomic<int> finished{0};  // the last one that ended
std::atomic<int> kept{0};      // the last one that succeeded, which keeps every one before it
}  // namespace

// The page mounts IndexedDB at the data directory and keeps one write-back running at a time
// (platform/web/pre.js, Module.pwSyncData). When it ends, `done` is set to `number`, and
// `successes` too when the browser kept it.
EM_JS(void, pw_sync_data, (int number, int* done, int* successes), {
  Module.pwSyncData().then(
      function() {
        Atomics.store(HEAP32, successes >> 2, number);
        Atomics.store(HEAP32, done >> 2, number);
      },
      function(error) {
        console.error('pennywhim: the browser did not keep a change: ' + error);
        Atomics.store(HEAP32, done >> 2, number);
      });
});

// Under Node the data directory is the real file system (platform/web/node-pre.js).
EM_JS(int, pw_durable_by_file_system, (), { return Module.pwDurableByFileSystem ? 1 : 0; });

namespace pw {

int FlushToDisk(int) { return 0; }

Status MakeDurable() {
  static const bool by_file_system = pw_durable_by_file_system() != 0;
  if (by_file_system) return Status::Ok();
  const int mine = asked.fetch_add(1) + 1;
  // The main thread's own write is waited for at the end of its frame; the caller may be inside
  // a coroutine or a try block, which Asyncify cannot unwind through.
  if (emscripten_is_main_runtime_thread()) return Status::Ok();
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (finished.load() < mine && std::chrono::steady_clock::now() < limit) ::usleep(2000);
  switch (WriteBackOf(mine)) {
    case WriteBack::kPending:
      return MakeError("the browser's storage did not answer");
    case WriteBack::kRefused:
      return MakeError("the browser's storage refused the write");
    case WriteBack::kKept:
      break;
  }
  return Status::Ok();
}

int LastDurableAsk() { return pw_durable_by_file_system() ? 0 : asked.load(); }

WriteBack WriteBackOf(int ask) {
  // `finished` first: a write-back that kept the change says so before it says it ended.
  const int ended = finished.load();
  if (kept.load() >= ask) return WriteBack::kKept;
  // The write-back that took this change in has ended without keeping it.
  return ended >= ask ? WriteBack::kRefused : WriteBack::kPending;
}

bool ServeDurableWrites() {
  if (pw_durable_by_file_system()) return false;
  const int wanted = asked.load();
  if (wanted > started.load() && finished.load() == started.load()) {
    started.store(wanted);
    pw_sync_data(wanted, reinterpret_cast<int*>(&finished), reinterpret_cast<int*>(&kept));
  }
  return finished.load() < asked.load();
}

}  // namespace pw
