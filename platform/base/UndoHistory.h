#pragma once
// Undo and redo over whole states. The owner reports the state after every change it makes
// (Commit); a report equal to the current state is no step. Undo hands back the state before the
// last step, redo the one undone last; a new step forgets what could be redone. The oldest steps
// are forgotten past the limit, so the memory a screen visit holds is bounded.
//
// States are values the owner can compare and restore: a screen takes them in the form it can
// put back on itself, cheap to copy (shared pictures, not pixels).

#include <cstddef>
#include <deque>
#include <optional>
#include <utility>

namespace pw {

template <class State>
class UndoHistory {
 public:
  static constexpr std::size_t kDefaultLimit = 64;

  explicit UndoHistory(std::size_t limit = kDefaultLimit) : limit_(limit < 1 ? 1 : limit) {}

  // Starts over from `now`: nothing to undo or redo.
  void Reset(State now) {
    current_ = std::move(now);
    undo_.clear();
    redo_.clear();
  }
  bool started() const { return current_.has_value(); }

  // The state after a change. True when it is a new step (it differs from the current state).
  bool Commit(State now) {
    if (!current_) {
      current_ = std::move(now);
      return false;
    }
    if (*current_ == now) return false;
    undo_.push_back(std::move(*current_));
    if (undo_.size() > limit_) undo_.pop_front();
    redo_.clear();
    current_ = std::move(now);
    return true;
  }

  // The current state as it reads back once restored, when that differs from what was stored
  // (a value the owner rounds): no step, nothing forgotten.
  void Amend(State now) {
    if (current_) current_ = std::move(now);
  }

  // The state to restore, or nothing when there is no step to take back. The history counts the
  // returned state as current.
  const State* Undo() { return Move(undo_, redo_); }
  const State* Redo() { return Move(redo_, undo_); }

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  std::size_t undo_steps() const { return undo_.size(); }
  std::size_t redo_steps() const { return redo_.size(); }
  std::size_t limit() const { return limit_; }
  const State* current() const { return current_ ? &*current_ : nullptr; }

  // Every held state but the current one, oldest undo step first, then the redo steps.
  template <class F>
  void ForEachStep(F&& f) const {
    for (const State& s : undo_) f(s);
    for (const State& s : redo_) f(s);
  }
  // Forgets the step farthest from the current state (the oldest undo step, else the redo step
  // redone last of all); false when there is none. For an owner whose states hold memory of their
  // own.
  bool ForgetFarthest() {
    if (!undo_.empty()) {
      undo_.pop_front();
      return true;
    }
    if (!redo_.empty()) {
      redo_.pop_front();
      return true;
    }
    return false;
  }

 private:
  // A step only moves from one side to the other, so both together stay within the limit.
  const State* Move(std::deque<State>& from, std::deque<State>& to) {
    if (from.empty() || !current_) return nullptr;
    to.push_back(std::move(*current_));
    current_ = std::move(from.back());
    from.pop_back();
    return &*current_;
  }

  std::size_t limit_;
  std::optional<State> current_;
  std::deque<State> undo_;
  std::deque<State> redo_;
};

}  // namespace pw
