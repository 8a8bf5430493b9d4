#include "records/ThumbnailDecoder.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/base/ThreadName.h"

#include "platform/base/UsableCores.h"

namespace pennywhim {

ThumbnailDecoder::ThumbnailDecoder(Deliver deliver, int threads, std::size_t pixel_budget)
    : deliver_(std::move(deliver)), pixel_budget_(pixel_budget) {
  if (threads <= 0) {
    // Leave a core to the main thread; more than four helpers gain little over the disk.
    const int cores = pw::UsableCores();
    threads = std::clamp(cores - 1, 1, 4);
  }
  threads_ = threads;
}

ThumbnailDecoder::~ThumbnailDecoder() {
  for (auto& worker : workers_) worker.request_stop();
  {
    std::lock_guard lock(mutex_);
    queue_.clear();
  }
  wake_.notify_all();
  pixels_free_.notify_all();
  workers_.clear();  // joins
}

void ThumbnailDecoder::Submit(Job job) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
    // Threads start with the first job, so a strip that never decodes costs none.
    if (workers_.empty()) {
      for (int i = 0; i < threads_; ++i)
        workers_.emplace_back([this](pw::StopToken stop) { Work(stop); });
    }
  }
  wake_.notify_one();
}

void ThumbnailDecoder::CancelAll() {
  std::lock_guard lock(mutex_);
  queue_.clear();
  ++generation_;
}

std::uint64_t ThumbnailDecoder::generation() const {
  std::lock_guard lock(mutex_);
  return generation_;
}

void ThumbnailDecoder::SetFocus(double order) {
  std::lock_guard lock(mutex_);
  focus_ = order;
}

std::size_t ThumbnailDecoder::busy() const {
  std::lock_guard lock(mutex_);
  return queue_.size() + running_;
}

void ThumbnailDecoder::Reserve(std::size_t bytes) {
  std::unique_lock lock(mutex_);
  pixels_free_.wait(lock,
                    [&] { return pixels_in_use_ == 0 || pixels_in_use_ + bytes <= pixel_budget_; });
  pixels_in_use_ += bytes;
}

void ThumbnailDecoder::Release(std::size_t bytes) {
  {
    std::lock_guard lock(mutex_);
    pixels_in_use_ -= bytes;
  }
  pixels_free_.notify_all();
}

void ThumbnailDecoder::Work(const pw::StopToken& stop) {
  // Named for profilers and debuggers (at most 15 characters).
  pw::NameThisThread("pw-thumbnails");
  for (;;) {
    Job job;
    std::uint64_t generation;
    {
      std::unique_lock lock(mutex_);
      if (!pw::WaitOrStop(wake_, lock, stop, [&] { return !queue_.empty(); })) return;
      // A few hundred entries at most: a scan is cheaper than keeping a heap in step with a
      // focus that moves on every scroll step.
      auto nearest =
          std::min_element(queue_.begin(), queue_.end(), [&](const Job& a, const Job& b) {
            return std::fabs(a.order - focus_) < std::fabs(b.order - focus_);
          });
      job = std::move(*nearest);
      *nearest = std::move(queue_.back());
      queue_.pop_back();
      generation = generation_;
      ++running_;
    }
    Outcome outcome = Run(
        job, generation, [this](std::size_t n) { Reserve(n); },
        [this](std::size_t n) { Release(n); });
    {
      std::lock_guard lock(mutex_);
      --running_;
    }
    if (stop.stop_requested()) return;
    deliver_(std::move(outcome));
  }
}

ThumbnailDecoder::Outcome ThumbnailDecoder::Run(const Job& job, std::uint64_t generation,
                                                const std::function<void(std::size_t)>& reserve,
                                                const std::function<void(std::size_t)>& release) {
  Outcome out;
  out.slot = job.slot;
  out.serial = job.serial;
  out.generation = generation;
  try {
    out.record = job.fetch ? job.fetch() : pw::Result<SlotRecord>(pw::MakeError("no source"));
  } catch (const std::bad_alloc&) {
    // Says nothing about the record: the owner reads it again before judging it.
    out.record = pw::MakeError("no memory to read the record");
  }
  if (!out.record) return out;
  std::string text = std::move(out.record->picture);
  out.record->picture.clear();
  auto size = ReadPictureSize(text);
  if (!size) {
    out.picture = size.error();
    return out;
  }
  out.size = *size;
  if (!job.picture) return out;
  const std::size_t bytes = static_cast<std::size_t>(size->width) * size->height * 4;
  if (reserve) reserve(bytes);
  try {
    auto full = DecodePicture(text);
    text = std::string();  // the Base64 text is not needed past this point
    if (!full) {
      out.picture = full.error();
    } else {
      PictureSize keep = job.keep ? job.keep(*size, *out.record) : *size;
      out.picture = ShrinkPicture(*full, keep);
    }
  } catch (const std::bad_alloc&) {
    out.picture = pw::MakeError("no memory to decode the picture");
    out.passing = true;
  }
  if (release) release(bytes);
  return out;
}

}  // namespace pennywhim
