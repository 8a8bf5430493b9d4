#pragma once
// Work other threads hand to the main thread (an encoder finishing, a platform callback). Post is
// safe from any thread; the frame loop drains the queue once per frame on the main thread. Work
// posted while draining runs in the next frame.

#include <functional>
#include <mutex>
#include <vector>

namespace pw {

class MainThreadQueue {
 public:
  void Post(std::function<void()> work);
  // Runs what was posted before the call; returns how many ran.
  std::size_t Drain();
  std::size_t pending() const;
  // A thread-safe poster bound to this queue, for workers that take a post function (the GIF
  // recorder); the queue must outlive whoever holds it.
  std::function<void(std::function<void()>)> Poster() {
    return [this](std::function<void()> work) { Post(std::move(work)); };
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
};

}  // namespace pw
