/*
 * Collects work under a mutex and runs it in posting order on the draining thread.
 */
#include "platform/core/MainThreadQueue.h"

namespace pw {

void MainThreadQueue::Post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(work));
}

std::size_t MainThreadQueue::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
  }
  // The lock is already released, so work may call Post without deadlocking.
  for (auto& work : batch) work();
  return batch.size();
}

std::size_t MainThreadQueue::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace pw
