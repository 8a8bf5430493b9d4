#pragma once
// Reads and decodes the thumbnails of a slot strip on worker threads, nearest to the strip's
// window first, and hands each outcome to `deliver` (which posts it to the main thread). Jobs are
// cheap closures: a job reads its record only when a worker takes it, so a strip of 1000 records
// holds one record per worker in memory, never the whole store. Pixel memory of pictures being
// decoded is capped by a budget (one picture is always allowed), so a few huge pictures cannot
// add up.
//
// Only the main thread submits, cancels and moves the focus. A cancel drops what waits and bumps
// the generation; outcomes carry the generation they were made under, and the owner drops any
// from an earlier one (the store may have been renumbered under a running read).

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/JThread.h"
#include "platform/base/Result.h"
#include "platform/image/Bitmap.h"
#include "records/SlotPicture.h"
#include "records/SlotRecord.h"

namespace pennywhim {

class ThumbnailDecoder {
 public:
  struct Job {
    std::uint64_t slot = 0;    // the strip's identity of the slot
    std::uint64_t serial = 0;  // the slot's request number, newer replaces older
    int order = 0;             // position in the strip, for nearness to the focus
    bool picture = true;       // false: the record only (the slot has its picture)
    std::function<pw::Result<SlotRecord>()> fetch;
    // Pixels to keep of a picture of this size; pure (runs on a worker).
    std::function<PictureSize(PictureSize full, const SlotRecord& record)> keep;
  };

  struct Outcome {
    std::uint64_t slot = 0, serial = 0, generation = 0;
    // The record without its picture text, or why it could not be read.
    pw::Result<SlotRecord> record = pw::MakeError("not read");
    PictureSize size;  // the full picture's size; zero when unknown
    pw::Result<pw::Bitmap> picture = pw::MakeError("not decoded");
    bool passing = false;  // the picture failed for want of memory, not for what it holds
  };
  using Deliver = std::function<void(Outcome)>;

  // `threads` 0: a count from the machine's cores.
  explicit ThumbnailDecoder(Deliver deliver, int threads = 0, std::size_t pixel_budget = 96u << 20);
  ~ThumbnailDecoder();
  ThumbnailDecoder(const ThumbnailDecoder&) = delete;
  ThumbnailDecoder& operator=(const ThumbnailDecoder&) = delete;

  void Submit(Job job);
  void CancelAll();
  std::uint64_t generation() const;
  void SetFocus(double order);
  // Jobs waiting or running.
  std::size_t busy() const;

  // One job's work, as the workers do it (also the sequential floor of the benchmark).
  static Outcome Run(const Job& job, std::uint64_t generation,
                     const std::function<void(std::size_t)>& reserve = {},
                     const std::function<void(std::size_t)>& release = {});

 private:
  void Work(const pw::StopToken& stop);
  void Reserve(std::size_t bytes);
  void Release(std::size_t bytes);

  Deliver deliver_;
  int threads_;
  std::size_t pixel_budget_;
  mutable std::mutex mutex_;
  std::condition_variable_any wake_;
  std::condition_variable_any pixels_free_;
  std::vector<Job> queue_;
  std::size_t running_ = 0;
  std::size_t pixels_in_use_ = 0;
  std::uint64_t generation_ = 1;
  double focus_ = 0;
  std::vector<pw::JThread> workers_;  // last: stopped and joined before the rest goes
};

}  // namespace pennywhim
