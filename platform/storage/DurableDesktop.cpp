#include "platform/storage/Durable.h"

namespace pw {

// Storage fsyncs each file and its folder as it writes them.
Status MakeDurable() { return Status::Ok(); }

}  // namespace pw
