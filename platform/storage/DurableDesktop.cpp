#include <unistd.h>

#include "platform/storage/Durable.h"

namespace pw {

int FlushToDisk(int fd) { return ::fsync(fd); }

// Storage fsyncs each file and its folder as it writes them.
Status MakeDurable() { return Status::Ok(); }

bool ServeDurableWrites() { return false; }

int LastDurableAsk() { return 0; }

WriteBack WriteBackOf(int) { return WriteBack::kKept; }

}  // namespace pw
