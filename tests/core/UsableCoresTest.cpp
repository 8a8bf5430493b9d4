// Workers are sized by the processors the process may use, not by the machine's count.
#include <gtest/gtest.h>

#include <thread>

#include "platform/base/UsableCores.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace pw {
namespace {

#if defined(__linux__)
TEST(UsableCoresTest, FollowsTheProcessorsTheThreadMayRunOn) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  EXPECT_EQ(UsableCores(), CPU_COUNT(&allowed));
  // Narrowed to one processor (as taskset or a phone's scheduler may), on a thread of its own so
  // the test's own threads keep theirs.
  int narrowed = -1;
  std::thread([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &allowed)) {
        CPU_SET(cpu, &one);
        break;
      }
    }
    if (sched_setaffinity(0, sizeof one, &one) == 0) narrowed = UsableCores();
  }).join();
  EXPECT_EQ(narrowed, 1);
}
#endif

TEST(UsableCoresTest, IsAtLeastOne) { EXPECT_GE(UsableCores(), 1); }

}  // namespace
}  // namespace pw
