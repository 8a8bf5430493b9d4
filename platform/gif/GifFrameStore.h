#pragma once
// What a recording keeps until it is encoded: for every frame only the pixels that differ from
// the previous source frame (the first frame in full), as runs inside the changed rectangle,
// plus the running screen-time histogram. A mostly still scene therefore costs little more than
// one frame, however long the recording.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gif/GifHistogram.h"

namespace pw {

// One frame handed to the recorder or the encoder: RGBA bytes, `stride` bytes per row; rows top
// first unless `bottom_up`. Alpha is ignored (the stage is opaque).
struct GifFrame {
  const std::uint8_t* rgba = nullptr;
  int width = 0;
  int height = 0;
  std::size_t stride = 0;
  bool bottom_up = false;
};

class GifFrameStore {
 public:
  // A run of changed pixels inside a row of the changed rectangle.
  struct Run {
    std::uint16_t x;
    std::uint16_t length;
  };

  struct Frame {
    int x = 0, y = 0, width = 0, height = 0;  // changed rectangle; empty when nothing changed
    std::vector<std::uint32_t> row_runs;      // height + 1 offsets into runs
    std::vector<std::uint32_t> row_pixels;    // height + 1 offsets (in pixels) into rgb
    std::vector<Run> runs;
    std::vector<std::uint8_t> rgb;  // the changed pixels, 3 bytes each, in run order
  };

  GifFrameStore(int width, int height);

  // Frames of another size are scaled to the store's size first. With `threads` above 1 the
  // comparison is shared out over that many threads (the caller's included), in bands of rows,
  // for a caller that has them to spare; the result is the same as on one thread. Each extra
  // thread keeps a histogram of its own (8 MB) until Finish.
  void AddFrame(const GifFrame& frame, int threads = 1);

  // Ends the recording: counts the last screen for its remaining time and frees the working
  // frame. Call once, before reading the histogram.
  void Finish();

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<Frame>& frames() const { return frames_; }
  const GifHistogram& histogram() const { return histogram_; }

  // Bytes held, for the memory figures.
  std::size_t MemoryBytes() const;

  // Bilinear resample of an RGBA frame into `out` (width x height, top row first).
  static void Scale(const GifFrame& frame, int width, int height, std::vector<std::uint8_t>& out);

 private:
  // One band of rows compared on its own; bands are joined in order afterwards. Kept from frame
  // to frame, so the lists keep their room.
  struct Stripe {
    int y_begin = 0, y_end = 0;
    std::vector<Run> runs;                 // x absolute
    std::vector<std::uint32_t> row_begin;  // per row of the stripe: its first run
    std::uint8_t* rgb = nullptr;           // the stripe's changed pixels, in run order
    std::size_t rgb_size = 0;
    int min_x = 0, max_x = -1, min_y = 0, max_y = -1;
    // What the stripe's thread counted, for every stripe but the first (that one counts into
    // the store's histogram); added to it by Finish.
    std::optional<GifHistogram> histogram;
  };

  void AddRows(const GifFrame& frame, int threads);
  template <typename Sink>
  void CompareRows(const GifFrame& source, bool first, Stripe& stripe, Sink& leaving,
                   Sink& arriving);

  int width_;
  int height_;
  std::vector<std::uint8_t> screen_;  // the previous source frame, RGBA, top row first
  std::vector<std::uint8_t> scaled_;
  std::vector<std::uint8_t> scratch_rgb_;  // one frame's changed pixels before they are kept
  std::vector<Stripe> stripes_;
  std::vector<Frame> frames_;
  GifHistogram histogram_;
  bool finished_ = false;
};

}  // namespace pw
