// Work shared out over threads: every index runs once, each worker keeps to its own number, and
// the caller's own work overlaps the helpers'.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/tasks/ParallelFor.h"

namespace pw::testing {
namespace {

TEST(ParallelFor, EveryIndexRunsOnceOnTheCallerAndItsHelpers) {
  struct Case {
    std::size_t count;
    int helpers;
  };
  for (const Case c : {Case{0, 3}, Case{1, 0}, Case{5, 2}, Case{1000, 3}, Case{3, 8}}) {
    SCOPED_TRACE(::testing::Message() << c.count << " items, " << c.helpers << " helpers");
    std::vector<std::atomic<int>> runs(c.count);
    std::mutex mutex;
    std::set<int> workers;
    std::set<std::thread::id> threads;
    ParallelFor(c.count, c.helpers, [&](std::size_t i, int worker) {
      ++runs[i];
      std::lock_guard lock(mutex);
      workers.insert(worker);
      threads.insert(std::this_thread::get_id());
    });
    for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(runs[i], 1) << "index " << i;
    if (c.count == 0) continue;
    EXPECT_GE(*workers.begin(), 0);
    EXPECT_LE(*workers.rbegin(), c.helpers);
    EXPECT_LE(threads.size(), static_cast<std::size_t>(c.helpers) + 1);
  }
}

TEST(ParallelFor, TheCallersOwnWorkRunsWhileTheHelpersWork) {
  // A helper's item waits (a while at most) for the caller's own work to begin: run after the
  // helpers were joined, it would never be seen by them.
  std::atomic<bool> caller_started{false};
  std::atomic<int> helper_items{0}, saw_caller{0};
  ParallelFor(
      8, 2,
      [&](std::size_t, int worker) {
        if (worker == 0) return;
        ++helper_items;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!caller_started && std::chrono::steady_clock::now() < until)
          std::this_thread::yield();
        saw_caller += caller_started ? 1 : 0;
      },
      [&] { caller_started = true; });
  EXPECT_TRUE(caller_started);
  EXPECT_EQ(saw_caller, helper_items);
}

}  // namespace
}  // namespace pw::testing
