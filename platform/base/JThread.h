#pragma once
// A thread that is asked to stop and joined when it goes, with the token its body polls: what
// std::jthread and std::stop_token give, which not every standard library we build with has
// (emscripten's libc++ has neither). A waiting body wakes through its condition variable, so
// whoever asks a stop notifies that variable afterwards (WaitOrStop below).

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

namespace pw {

class StopToken {
 public:
  StopToken() = default;
  bool stop_requested() const { return flag_ && flag_->load(std::memory_order_acquire); }

 private:
  friend class JThread;
  explicit StopToken(std::shared_ptr<std::atomic<bool>> flag) : flag_(std::move(flag)) {}
  std::shared_ptr<std::atomic<bool>> flag_;
};

class JThread {
 public:
  JThread() = default;
  // `body` is called with the thread's StopToken.
  template <typename Body>
  explicit JThread(Body&& body) : flag_(std::make_shared<std::atomic<bool>>(false)) {
    thread_ = std::thread(std::forward<Body>(body), StopToken(flag_));
  }
  JThread(JThread&&) noexcept = default;
  JThread& operator=(JThread&& other) noexcept {
    if (this != &other) {
      Finish();
      thread_ = std::move(other.thread_);
      flag_ = std::move(other.flag_);
    }
    return *this;
  }
  ~JThread() { Finish(); }

  void request_stop() {
    if (flag_) flag_->store(true, std::memory_order_release);
  }
  bool joinable() const { return thread_.joinable(); }
  void join() { thread_.join(); }

 private:
  void Finish() {
    request_stop();
    if (thread_.joinable()) thread_.join();
  }
  std::thread thread_;
  std::shared_ptr<std::atomic<bool>> flag_;
};

// Waits on `wake` until `ready()` holds or a stop is asked; true when ready. The stop must be
// asked before the waker takes the lock and notifies, so no wake-up is lost.
template <typename ConditionVariable, typename Lock, typename Ready>
bool WaitOrStop(ConditionVariable& wake, Lock& lock, const StopToken& stop, Ready ready) {
  wake.wait(lock, [&] { return stop.stop_requested() || ready(); });
  return ready();
}

}  // namespace pw
