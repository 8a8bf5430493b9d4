#pragma once
// Runs the app's stepped tasks. Each task has an owner (a node or behaviour) and a name: it stops
// when its owner is destroyed or (for a behaviour) disabled, or when stopped by name.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Trackable.h"
#include "platform/tasks/Task.h"

namespace pw {

class TaskScheduler {
 public:
  // Starts `task` now (it runs up to its first wait). A name may be shared by several tasks.
  void Start(const Trackable& owner, std::string name, Task task);
  // Stops the tasks of that name (of one owner when given).
  void Stop(const std::string& name);
  void Stop(const Trackable& owner, const std::string& name);
  void StopAll(const Trackable& owner);
  bool IsRunning(const std::string& name) const;
  std::size_t running() const;

  void Step(double delta, double unscaled_delta);
  void StepEndOfFrame();
  // How long the loop may sleep before some task has to run (an infinity when none waits).
  double SecondsUntilNextDue() const;

 private:
  struct Entry {
    std::shared_ptr<bool> owner_alive;
    const Trackable* owner = nullptr;
    std::string name;
    Task task;
    bool stopped = false;
  };
  bool Live(const Entry& e) const;
  void Sweep();

  std::vector<std::unique_ptr<Entry>> entries_;
  int stepping_ = 0;
};

}  // namespace pw
