#pragma once
// One long piece of work on a thread of its own (a backup, a restore) watched from the frames: its
// progress, and once it is done, that it is done. The frame never waits for it; a window that goes
// away while it runs waits for it at destruction, so the work never outlives what it writes to.

#include <atomic>
#include <functional>
#include <thread>

namespace pennywhim {

class WorksJob {
 public:
  using Progress = std::function<void(float)>;
  using Work = std::function<void(const Progress& progress)>;

  WorksJob() = default;
  WorksJob(const WorksJob&) = delete;
  WorksJob& operator=(const WorksJob&) = delete;
  ~WorksJob();

  // False (and nothing starts) while a job is running or not yet collected.
  bool Start(Work work);
  // Started and not yet collected.
  bool busy() const { return started_; }
  bool finished() const { return finished_.load(std::memory_order_acquire); }
  // 0 to 1, as the work last said.
  float progress() const { return progress_.load(std::memory_order_relaxed); }
  // Once finished: ends the thread, after which what the work wrote may be read; true when a
  // finished job was collected.
  bool Collect();

 private:
  std::thread thread_;
  std::atomic<float> progress_{0};
  std::atomic<bool> finished_{false};
  bool started_ = false;
};

}  // namespace pennywhim
