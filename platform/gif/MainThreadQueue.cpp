/*
 * Tasks collect in a mutex-guarded deque that is swapped out whole, so they run unlocked and may
 * Post without deadlocking.
 */
#include "platform/gif/MainThreadQueue.h"

namespace pw {

void MainThreadQueue::Post(Task task) {
  std::lock_guard<std::mutex> lock(mutex_);
  tasks_.push_back(std::move(task));
}

std::size_t MainThreadQueue::Pump() {
  std::deque<Task> batch;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    batch.swap(tasks_);
  }
  for (Task& task : batch) task();
  return batch.size();
}

}  // namespace pw
