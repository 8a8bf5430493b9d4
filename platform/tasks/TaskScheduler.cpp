/*
 * Keeps the started tasks in a list and advances them twice per frame, in Step and in
 * StepEndOfFrame. Stopping only marks an entry; Sweep later reports failures and frees whatever is
 * no longer live. The stepping_ counter holds Sweep back while any task body may be running.
 */
#include "platform/tasks/TaskScheduler.h"

#include <limits>

#include <algorithm>
#include <cstdio>

namespace pw {

bool TaskScheduler::Live(const Entry& e) const {
  // The alive token is tested before anything touches the owner pointer, which dangles once the
  // owner is destroyed.
  return !e.stopped && e.owner_alive && *e.owner_alive && !e.task.done();
}

void TaskScheduler::Start(const Trackable& owner, std::string name, Task task) {
  // A task refused here is destroyed without running any of its body, as coroutines start
  // suspended.
  if (!task.valid() || !owner.Runnable()) return;
  auto entry = std::make_unique<Entry>();
  entry->owner_alive = owner.alive_token();
  entry->owner = &owner;
  entry->name = std::move(name);
  entry->task = std::move(task);
  // The body may start more tasks and make entries_ grow; the entry itself stays at its address.
  Entry* raw = entry.get();
  entries_.push_back(std::move(entry));
  ++stepping_;  // a body that stops itself must not free its own frame
  raw->task.Start();
  // No sweep follows, so a task that already finished stays listed until the next one, though it
  // no longer counts as live.
  --stepping_;
}

void TaskScheduler::Stop(const std::string& name) {
  for (auto& e : entries_)
    if (e->name == name) e->stopped = true;
  Sweep();
}

void TaskScheduler::Stop(const Trackable& owner, const std::string& name) {
  for (auto& e : entries_)
    if (e->owner == &owner && e->name == name) e->stopped = true;
  Sweep();
}

void TaskScheduler::StopAll(const Trackable& owner) {
  for (auto& e : entries_)
    if (e->owner == &owner) e->stopped = true;
  Sweep();
}

bool TaskScheduler::IsRunning(const std::string& name) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const auto& e) { return e->name == name && Live(*e); });
}

std::size_t TaskScheduler::running() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) { return Live(*e); }));
}

void TaskScheduler::Step(double delta, double unscaled_delta) {
  // A counter rather than a flag, because a body may call Start, which raises it again.
  ++stepping_;
  // Tasks started during this pass wait for the next frame: their first part already ran.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = *entries_[i];
    if (!Live(e)) continue;
    if (!e.owner->Runnable()) {
      // An owner that cannot run ends the task for good; it does not resume when the owner becomes
      // runnable again.
      e.stopped = true;
      continue;
    }
    e.task.Step(delta, unscaled_delta);
  }
  --stepping_;
  Sweep();
}

double TaskScheduler::SecondsUntilNextDue() const {
  double due = std::numeric_limits<double>::infinity();
  for (const auto& e : entries_) {
    // Waits of 0.5 s and 2 s give 0.5; a task waiting for a frame gives 0.
    if (Live(*e)) due = std::min(due, e->task.SecondsUntilDue());
  }
  return due;
}

void TaskScheduler::StepEndOfFrame() {
  ++stepping_;
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = *entries_[i];
    if (!Live(e)) continue;
    if (!e.owner->Runnable()) {
      e.stopped = true;
      continue;
    }
    e.task.StepEndOfFrame();
  }
  --stepping_;
  Sweep();
}

void TaskScheduler::Sweep() {
  if (stepping_ > 0) return;  // entries are still being iterated by index
  for (auto& e : entries_) {
    // Errors are read before the erase below, which destroys the frames that hold them.
    if (e->task.done() && e->task.error()) {
      try {
        std::rethrow_exception(e->task.error());
      } catch (const std::exception& ex) {
        std::fprintf(stderr, "task '%s' failed: %s\n", e->name.c_str(), ex.what());
      } catch (...) {
        std::fprintf(stderr, "task '%s' failed\n", e->name.c_str());
      }
    }
  }
  entries_.erase(
      std::remove_if(entries_.begin(), entries_.end(), [&](const auto& e) { return !Live(*e); }),
      entries_.end());
}

}  // namespace pw
