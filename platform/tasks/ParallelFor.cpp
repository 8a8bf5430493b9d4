/*
 * Workers draw indexes from one shared atomic counter, so no index is handed out twice.
 */
#include "platform/tasks/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace pw {

void ParallelFor(std::size_t count, int helpers,
                 const std::function<void(std::size_t index, int worker)>& body,
                 const std::function<void()>& meanwhile) {
  std::atomic<std::size_t> next{0};
  auto work = [&](int worker) {
    // An index is claimed before its bound is tested, so each worker overshoots once: count 3 with
    // two workers leaves next at 5.
    for (std::size_t i = next++; i < count; i = next++) body(i, worker);
  };
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(std::max(helpers, 0)));
  for (int worker = 1; worker <= helpers; ++worker) threads.emplace_back(work, worker);
  if (meanwhile) meanwhile();
  work(0);
  for (std::thread& t : threads) t.join();
}

}  // namespace pw
