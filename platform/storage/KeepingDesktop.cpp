/*
 * Fixed answers with no state behind them, callable in any order.
 */
#include "platform/storage/Keeping.h"

namespace pw {

StorageKeeping CurrentStorageKeeping() { return StorageKeeping::Kept; }

bool TakeStorageCleared() { return false; }

}  // namespace pw
