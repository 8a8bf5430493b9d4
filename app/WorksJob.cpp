/*
 * Runs the work on a thread and signals its end through finished_, stored last with release order,
 * so that Collect joins a thread with nothing left but to exit.
 */
#include "app/WorksJob.h"

namespace pennywhim {

WorksJob::~WorksJob() {
  if (thread_.joinable()) thread_.join();
}

bool WorksJob::Start(Work work) {
  if (started_) return false;
  started_ = true;
  progress_ = 0;
  finished_ = false;
  thread_ = std::thread([this, work = std::move(work)] {
    work([this](float done) { progress_.store(done, std::memory_order_relaxed); });
    finished_.store(true, std::memory_order_release);
  });
  return true;
}

bool WorksJob::Collect() {
  if (!started_ || !finished()) return false;
  thread_.join();
  started_ = false;
  return true;
}

}  // namespace pennywhim
