/*
 * Keeps one process-wide hold: a flag and the id of the thread exempt from it, both guarded by one
 * mutex. Take sets the flag, Adopt names the exempt thread and the destructor clears both.
 */
#include "records/StoresHold.h"

#include <mutex>
#include <thread>

namespace pennywhim {
namespace {

struct HoldState {
  std::mutex mutex;
  bool held = false;
  std::thread::id changer;  // empty until the holder's worker adopts the hold
};

HoldState& State() {
  static HoldState state;
  return state;
}

}  // namespace

std::unique_ptr<StoresHold> StoresHold::Take() {
  HoldState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.held) return nullptr;
  s.held = true;
  // A default id equals that of no running thread, so until Adopt is called Blocks is true even on
  // the taking thread.
  s.changer = std::thread::id();
  return std::unique_ptr<StoresHold>(new StoresHold());
}

StoresHold::~StoresHold() {
  HoldState& s = State();
  std::lock_guard lock(s.mutex);
  s.held = false;
  s.changer = std::thread::id();
}

void StoresHold::Adopt() {
  HoldState& s = State();
  std::lock_guard lock(s.mutex);
  s.changer = std::this_thread::get_id();
}

bool StoresHold::Blocks() {
  HoldState& s = State();
  std::lock_guard lock(s.mutex);
  return s.held && s.changer != std::this_thread::get_id();
}

pw::Error StoresHold::Refusal() {
  return pw::MakeError("the stores are held by a restore under way");
}

}  // namespace pennywhim
