#pragma once
// Hands work from any thread to the main thread: workers Post, the main loop calls Pump once a
// frame and the tasks run there in the order they were posted. The engine's own queue can take
// its place wherever a GifRecorder::PostToMain is expected.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace pw {

class MainThreadQueue {
 public:
  using Task = std::function<void()>;

  // Any thread.
  void Post(Task task);

  // Main thread: runs the tasks posted before the call; tasks they post wait for the next Pump.
  // Returns how many ran.
  std::size_t Pump();

  // A poster bound to this queue, for the recorder.
  std::function<void(Task)> Poster() {
    return [this](Task task) { Post(std::move(task)); };
  }

 private:
  std::mutex mutex_;
  std::deque<Task> tasks_;
};

}  // namespace pw
