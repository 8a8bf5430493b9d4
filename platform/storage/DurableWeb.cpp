#include <emscripten.h>
#include <emscripten/threading.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

#include "platform/storage/Durable.h"

// The page mounts IndexedDB at the data directory and keeps one write-back running at a time
// (platform/web/pre.js, Module.pwSyncData). `state` turns from 0 to 1 when the
// write-back this call asked for has finished, to 2 when it failed.
EM_JS(void, pw_sync_data, (int* state), {
  Module.pwSyncData().then(
      function() { Atomics.store(HEAP32, state >> 2, 1); },
      function() { Atomics.store(HEAP32, state >> 2, 2); });
});

namespace pw {
namespace {

void StartSync(int* state) { pw_sync_data(state); }

}  // namespace

Status MakeDurable() {
  alignas(4) int state = 0;
  auto finished = [&] { return __atomic_load_n(&state, __ATOMIC_SEQ_CST) != 0; };
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  if (emscripten_is_main_runtime_thread()) {
    StartSync(&state);
    // The write-back runs on the browser's event loop, which runs while this frame yields.
    while (!finished() && std::chrono::steady_clock::now() < limit) emscripten_sleep(4);
  } else {
    emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_VI, StartSync, &state);
    while (!finished() && std::chrono::steady_clock::now() < limit) ::usleep(2000);
  }
  if (!finished()) return MakeError("the browser's storage did not answer");
  if (state != 1) return MakeError("the browser's storage refused the write");
  return Status::Ok();
}

}  // namespace pw
