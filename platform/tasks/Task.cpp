#include "platform/tasks/Task.h"

#include <algorithm>
#include <limits>

namespace pw {
namespace {
// Waits end when what is left is below this: sums of fixed steps like 0.1 s are not exact.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

Task& Task::operator=(Task&& other) noexcept {
  if (this != &other) {
    // The old frame goes first, and the source is emptied so that only one Task destroys the new
    // one.
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

Task::~Task() {
  if (handle_) handle_.destroy();
}

void Task::Start() {
  if (handle_ && !handle_.done() && handle_.promise().wait == Wait::None) Run(handle_);
}

void Task::Run(Handle h) {
  // Walks from `h` alone: a body may start other tasks and so move this Task object.
  h.resume();
  for (;;) {
    auto& p = h.promise();
    if (h.done()) {
      if (!p.parent) return;
      h = p.parent;
      h.resume();  // its await_resume takes the child's end (or its error)
    } else if (p.wait == Wait::Child && p.child && !p.child.done() &&
               p.child.promise().wait == Wait::None) {
      h = p.child;  // just awaited, not yet started
      h.resume();
    } else {
      return;
    }
  }
}

Task::Handle Task::Innermost() const {
  Handle h = handle_;
  while (h && h.promise().wait == Wait::Child && h.promise().child) h = h.promise().child;
  return h;
}

void Task::ResumeInnermost(Handle h) {
  h.promise().wait = Wait::None;
  Run(h);
}

double Task::SecondsUntilDue() const {
  if (done()) return std::numeric_limits<double>::infinity();
  const auto& p = Innermost().promise();
  switch (p.wait) {
    case Wait::Seconds:
    case Wait::RealSeconds:
      return std::max(0.0, p.remaining);
    default:
      return 0;
  }
}

void Task::Step(double delta, double unscaled_delta) {
  if (done()) return;
  Handle h = Innermost();
  auto& p = h.promise();
  switch (p.wait) {
    case Wait::NextFrame:
      ResumeInnermost(h);
      break;
    case Wait::Seconds:
      // Overshoot is not carried over: a 0.25 s wait stepped by 0.1 s ends on the third step, and
      // the next wait starts at its full length.
      p.remaining -= delta;
      if (p.remaining <= kTimeEpsilon) ResumeInnermost(h);
      break;
    case Wait::RealSeconds:
      p.remaining -= unscaled_delta;
      if (p.remaining <= kTimeEpsilon) ResumeInnermost(h);
      break;
    case Wait::None:
      Start();
      break;
    default:
      break;
  }
}

void Task::StepEndOfFrame() {
  if (done()) return;
  Handle h = Innermost();
  if (h.promise().wait == Wait::EndOfFrame) ResumeInnermost(h);
}

void Task::ChildAwaiter::await_suspend(Handle awaiting) noexcept {
  // Task::Run starts the child at once, up to its first wait.
  parent = awaiting;
  awaiting.promise().wait = Wait::Child;
  awaiting.promise().child = child;
  child.promise().parent = awaiting;
}

void Task::ChildAwaiter::await_resume() {
  // The parent is empty when the child was already done, since the await then never suspended.
  if (parent) {
    parent.promise().wait = Wait::None;
    parent.promise().child = nullptr;
  }
  if (child && child.promise().error) {
    // The error lives in the child's frame, so it is copied out before that frame is destroyed.
    std::exception_ptr error = child.promise().error;
    child.destroy();
    // Keeps the destructor from destroying the frame a second time.
    child = nullptr;
    std::rethrow_exception(error);
  }
}

Task::ChildAwaiter::~ChildAwaiter() {
  if (child) {
    // The parent's frame is going away or moving on; the child goes with it.
    child.destroy();
  }
}

}  // namespace pw
