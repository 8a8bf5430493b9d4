#include <emscripten.h>

#include "platform/storage/Keeping.h"

// The page leaves the browser's answer to navigator.storage.persist() in Module.pwPersisted, and
// platform/web/pre.js leaves in Module.pwStorageCleared what it found when it read IndexedDB.
// clang-format off
EM_JS(int, pw_storage_persisted, (), {
  if (Module.pwPersisted === true) return 1;
  if (Module.pwPersisted === false) return 0;
  return -1;
});

EM_JS(int, pw_take_storage_cleared, (), {
  const cleared = Module.pwStorageCleared === true;
  Module.pwStorageCleared = false;
  return cleared ? 1 : 0;
});
// clang-format on

namespace pw {

StorageKeeping CurrentStorageKeeping() {
  switch (pw_storage_persisted()) {
    case 1:
      return StorageKeeping::Kept;
    case 0:
      return StorageKeeping::MayClear;
    default:
      return StorageKeeping::Asking;
  }
}

bool TakeStorageCleared() { return pw_take_storage_cleared() != 0; }

}  // namespace pw
