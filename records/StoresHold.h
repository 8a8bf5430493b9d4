#pragma once
// While a restore moves works into the stores, the stores are held: the restore numbered its
// moves after what each store held when it began, so nobody else may add, copy, delete, renumber
// or put aside meanwhile. Every change RecordStore makes is refused while another thread holds
// the stores (reading and listing a store that needs no change go on); the screens list again
// once the hold ends.
//
// The hold is taken on the thread that starts the restore, before its worker exists, so there is
// no moment in which a screen could slip a change in; the worker then adopts it.

#include <cstdint>
#include <memory>

#include "platform/base/Result.h"

namespace pennywhim {

class StoresHold {
 public:
  // Null while the stores are held already.
  static std::unique_ptr<StoresHold> Take();
  ~StoresHold();
  StoresHold(const StoresHold&) = delete;
  StoresHold& operator=(const StoresHold&) = delete;

  // From now on the calling thread (the restore's worker) is the one that may change the stores.
  void Adopt();

  // Whether the stores are held by someone other than the calling thread.
  static bool Blocks();
  // The error a refused change reports.
  static pw::Error Refusal();

 private:
  StoresHold() = default;
};

}  // namespace pennywhim
