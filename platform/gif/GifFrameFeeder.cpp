/*
 * Runs a short queue between the threads that push frames and one worker that adds them to the
 * store. One mutex guards the queue, the spare buffers and the flags; one condition variable
 * announces their changes, and each waiter rechecks its own condition. Pixel buffers circulate:
 * filled by a push, read by the worker, then kept as spares for a later frame.
 */
#include "platform/gif/GifFrameFeeder.h"

#include <cstring>

namespace pw {

GifFrameFeeder::GifFrameFeeder(std::unique_ptr<GifFrameStore> store) : store_(std::move(store)) {
  thread_ = std::thread([this] { Run(); });
}

GifFrameFeeder::~GifFrameFeeder() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void GifFrameFeeder::Push(const GifFrame& frame) {
  std::vector<std::uint8_t> buffer;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return pending_.size() < kMaxPending || stopping_; });
    // The lock is released while waiting, so the flags are read again here; a frame pushed after
    // Finish or during destruction is dropped silently.
    if (stopping_ || closing_) return;
    if (!spare_.empty()) {
      buffer = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  // Copy outside the lock so the thread can keep comparing meanwhile.
  const std::size_t row_bytes = static_cast<std::size_t>(frame.width) * 4;
  // Padding is removed: a row 100 pixels wide takes 400 bytes here whatever the source stride. Row
  // order stays as it was, with bottom_up passed along.
  buffer.resize(row_bytes * frame.height);
  for (int y = 0; y < frame.height; ++y)
    std::memcpy(buffer.data() + y * row_bytes, frame.rgba + y * frame.stride, row_bytes);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(Pending{std::move(buffer), frame.width, frame.height, frame.bottom_up});
  }
  changed_.notify_all();
}

void GifFrameFeeder::Push(GifOwnedFrame frame) {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return pending_.size() < kMaxPending || stopping_; });
    if (stopping_ || closing_) return;
    pending_.push_back(Pending{std::move(frame.rgba), frame.width, frame.height, frame.bottom_up});
  }
  changed_.notify_all();
}

std::vector<std::uint8_t> GifFrameFeeder::TakeSpare() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (spare_.empty()) return {};
  std::vector<std::uint8_t> buffer = std::move(spare_.back());
  spare_.pop_back();
  return buffer;
}

void GifFrameFeeder::Run() {
  for (;;) {
    Pending next;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Cleared under the lock and announced at once, because MemoryBytes may be waiting for the
      // worker to go idle.
      busy_ = false;
      changed_.notify_all();
      changed_.wait(lock, [this] { return !pending_.empty() || closing_ || stopping_; });
      // Stopping leaves queued frames behind, while closing ends the loop only once the queue is
      // empty.
      if (stopping_ || pending_.empty()) return;
      next = std::move(pending_.front());
      pending_.pop_front();
      busy_ = true;
    }
    // Taking a frame made room, so a blocked Push can go on while this one is compared without the
    // lock.
    changed_.notify_all();
    store_->AddFrame(GifFrame{next.rgba.data(), next.width, next.height,
                              static_cast<std::size_t>(next.width) * 4, next.bottom_up});
    std::lock_guard<std::mutex> lock(mutex_);
    // Spares are capped at two; a further buffer is freed when `next` goes out of scope.
    if (spare_.size() < kMaxPending) spare_.push_back(std::move(next.rgba));
  }
}

std::unique_ptr<GifFrameStore> GifFrameFeeder::Finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  // After the join no worker can touch the store, so it is moved out without the lock.
  if (thread_.joinable()) thread_.join();
  spare_.clear();
  return std::move(store_);
}

std::size_t GifFrameFeeder::MemoryBytes() {
  std::unique_lock<std::mutex> lock(mutex_);
  // An empty queue is not enough, since the last frame may still be going into the store. Holding
  // the lock afterwards keeps the worker from starting another while the sizes are read.
  changed_.wait(lock, [this] { return (pending_.empty() && !busy_) || stopping_ || !store_; });
  std::size_t bytes = store_ ? store_->MemoryBytes() : 0;
  for (const auto& buffer : spare_) bytes += buffer.capacity();
  return bytes;
}

}  // namespace pw
