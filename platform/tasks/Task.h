#pragma once
// A stepped task: a C++20 coroutine that waits for frames or seconds.
//
//   Task Blink(Node& n) {
//     co_await Seconds(0.5);      // scaled time
//     co_await RealSeconds(0.4);  // unscaled time
//     co_await NextFrame();
//     co_await EndOfFrame();      // after this frame's rendering
//     co_await Other(n);          // runs another task to its end
//   }
//
// The scheduler (or a test, by hand) starts it, then calls Step once per frame after the
// behaviours' updates and StepEndOfFrame after rendering. A task runs until its first wait at
// Start.

#include <exception>
#include <string>
#include "platform/base/Coroutine.h"

namespace pw {

class [[nodiscard]] Task {
 public:
  enum class Wait { None, NextFrame, EndOfFrame, Seconds, RealSeconds, Child };

  struct promise_type {
    Task get_return_object() {
      return Task(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    // A finished child leaves its parent to the loop that resumed it (Task::Run), which keeps
    // every resume one call deep: no symmetric transfer, which needs tail calls that not every
    // target has (WebAssembly without its tail-call feature).
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      void await_suspend(coro::coroutine_handle<promise_type>) noexcept {}
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    Wait wait = Wait::None;
    double remaining = 0;
    coro::coroutine_handle<promise_type> child;
    coro::coroutine_handle<promise_type> parent;
    std::exception_ptr error;
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle handle) : handle_(handle) {}
  Task(Task&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Task& operator=(Task&& other) noexcept;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task();

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  // Runs the body up to its first wait.
  void Start();
  // One frame's step with the frame's scaled and unscaled durations.
  void Step(double delta, double unscaled_delta);
  void StepEndOfFrame();
  // Seconds of waiting left before the task runs again (0: at the next frame or its end; an
  // infinity once it is done). Scaled waits count as unscaled time: a lower bound.
  double SecondsUntilDue() const;
  // The error that ended the task, if its body threw.
  std::exception_ptr error() const { return handle_ ? handle_.promise().error : nullptr; }

  // Awaiting a task runs it as a child of the awaiting one.
  struct ChildAwaiter {
    Handle child;
    Handle parent{};
    bool await_ready() const noexcept { return !child || child.done(); }
    void await_suspend(Handle awaiting) noexcept;
    // Rethrows what ended the child, so the parent fails with it.
    void await_resume();
    ~ChildAwaiter();
  };
  ChildAwaiter operator co_await() && {
    Handle h = handle_;
    handle_ = nullptr;
    return ChildAwaiter{h};
  }

 private:
  Handle Innermost() const;
  void ResumeInnermost(Handle h);
  // Resumes `h`, then whatever that leaves to run: a child it started, a parent whose child
  // finished; until every coroutine of the task waits or the task is done.
  static void Run(Handle h);
  Handle handle_;
};

struct WaitAwaiter {
  Task::Wait wait;
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept {
    h.promise().wait = wait;
    h.promise().remaining = seconds;
  }
  void await_resume() const noexcept {}
};

inline WaitAwaiter NextFrame() { return {Task::Wait::NextFrame}; }
inline WaitAwaiter EndOfFrame() { return {Task::Wait::EndOfFrame}; }
inline WaitAwaiter Seconds(double s) { return {Task::Wait::Seconds, s}; }
inline WaitAwaiter RealSeconds(double s) { return {Task::Wait::RealSeconds, s}; }

}  // namespace pw
