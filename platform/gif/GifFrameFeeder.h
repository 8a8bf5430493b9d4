#pragma once
// Feeds captured frames to a GifFrameStore on a thread of its own, so the main thread only pays
// for one copy per captured frame while the comparison with the previous frame and the histogram
// run beside it (or nothing, for frames handed over in their own buffer). At most two frames
// wait; a third capture waits for room.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gif/GifFrameSource.h"
#include "platform/gif/GifFrameStore.h"

namespace pw {

class GifFrameFeeder {
 public:
  explicit GifFrameFeeder(std::unique_ptr<GifFrameStore> store);
  // Stops at once; frames still waiting are dropped.
  ~GifFrameFeeder();
  GifFrameFeeder(const GifFrameFeeder&) = delete;
  GifFrameFeeder& operator=(const GifFrameFeeder&) = delete;

  // Copies the frame; returns once it is queued.
  void Push(const GifFrame& frame);
  // Takes the frame's own buffer (rows of width * 4 bytes), no copy; returns once it is queued.
  void Push(GifOwnedFrame frame);
  // A buffer of a frame already taken in, for the next one (empty when none is free).
  std::vector<std::uint8_t> TakeSpare();

  // Waits until every pushed frame is in the store, stops the thread and hands the store over.
  std::unique_ptr<GifFrameStore> Finish();

  // Bytes held by the store and the waiting frames (waits for the queue to drain).
  std::size_t MemoryBytes();

 private:
  struct Pending {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    bool bottom_up = false;
  };
  static constexpr std::size_t kMaxPending = 2;

  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Pending> pending_;
  std::vector<std::vector<std::uint8_t>> spare_;  // buffers to reuse
  bool busy_ = false;
  bool closing_ = false;   // finish what is queued, then stop
  bool stopping_ = false;  // stop now
  std::unique_ptr<GifFrameStore> store_;
  std::thread thread_;
};

}  // namespace pw
