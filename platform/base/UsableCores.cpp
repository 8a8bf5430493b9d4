/*
 * Counts the CPUs in the calling thread's Linux affinity mask, else falls back to the hardware
 * thread count.
 */
#include "platform/base/UsableCores.h"

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace pw {

int UsableCores() {
#if defined(__linux__)
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int count = CPU_COUNT(&allowed);
    if (count > 0) return count;
  }
#endif
  // hardware_concurrency() may return 0 when the count is unknown; max turns that into 1.
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace pw
