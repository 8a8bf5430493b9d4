#include "platform/gif/GifFrameStore.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <thread>

namespace pw {
namespace {

// Little-endian RGBA read as one word: red, green and blue are the low three bytes.
constexpr std::uint32_t kRgbMask = 0x00FFFFFFu;

// Neighbouring pixels mostly share their colour (flat fills, a sky that changes row by row), so
// histogram updates of one colour are gathered while it repeats and added as one: the bins are
// scattered over 8 MB, and most single updates would wait on memory.
class HistogramRun {
 public:
  HistogramRun(GifHistogram& histogram, std::int64_t weight)
      : histogram_(histogram), weight_(weight) {}
  ~HistogramRun() { Flush(); }

  void Add(std::uint32_t colour) {
    if (colour != colour_) {
      Flush();
      colour_ = colour;
    }
    ++count_;
  }

  // Adds the gathered pixels, each weighing the run's weight.
  void Flush() {
    if (count_ == 0) return;
    histogram_.Add(static_cast<std::uint8_t>(colour_), static_cast<std::uint8_t>(colour_ >> 8),
                   static_cast<std::uint8_t>(colour_ >> 16), weight_ * count_);
    count_ = 0;
  }

 private:
  GifHistogram& histogram_;
  const std::int64_t weight_;
  std::uint32_t colour_ = 0;
  std::int64_t count_ = 0;
};

}  // namespace

GifFrameStore::GifFrameStore(int width, int height)
    : width_(width), height_(height), screen_(static_cast<std::size_t>(width) * height * 4) {}

void GifFrameStore::AddFrame(const GifFrame& frame, int threads) {
  if (finished_ || width_ <= 0 || height_ <= 0) return;
  if (frame.width != width_ || frame.height != height_) {
    Scale(frame, width_, height_, scaled_);
    GifFrame view{scaled_.data(), width_, height_, static_cast<std::size_t>(width_) * 4, false};
    AddRows(view, threads);
    return;
  }
  AddRows(frame, threads);
}

// The histogram weighs each colour by the frames it stays on screen. A pixel that appears at
// frame t adds -t, one that leaves at frame t adds +t, and Finish adds the frame count for
// what is still showing, so every stint counts (end - start) without summing whole frames.
template <typename Sink>
void GifFrameStore::CompareRows(const GifFrame& source, bool first, Stripe& stripe, Sink& leaving,
                                Sink& arriving) {
  const std::size_t row_bytes = static_cast<std::size_t>(width_) * 4;
  std::uint8_t* rgb = stripe.rgb;
  std::size_t rgb_size = 0;
  std::vector<Run>& runs = stripe.runs;
  int min_x = width_, max_x = -1, min_y = height_, max_y = -1;
  stripe.row_begin.resize(static_cast<std::size_t>(stripe.y_end - stripe.y_begin) + 1);
  for (int y = stripe.y_begin; y < stripe.y_end; ++y) {
    stripe.row_begin[y - stripe.y_begin] = static_cast<std::uint32_t>(runs.size());
    const int source_row = source.bottom_up ? height_ - 1 - y : y;
    const std::uint8_t* in = source.rgba + static_cast<std::size_t>(source_row) * source.stride;
    std::uint8_t* shown = screen_.data() + static_cast<std::size_t>(y) * row_bytes;
    if (!first && std::memcmp(in, shown, row_bytes) == 0) continue;
    // Pixels compared as words with the alpha byte masked out.
    auto word = [](const std::uint8_t* p) {
      std::uint32_t v;
      std::memcpy(&v, p, 4);
      return v & kRgbMask;
    };
    int x = 0;
    while (x < width_) {
      if (!first) {
        // Most of a changed row is still unchanged: skip it sixteen pixels at a time.
        while (x + 16 <= width_ && std::memcmp(in + x * 4, shown + x * 4, 64) == 0) x += 16;
        while (x < width_ && word(in + x * 4) == word(shown + x * 4)) ++x;
        if (x == width_) break;
      }
      const int start = x;
      if (first) {
        for (; x < width_; ++x, rgb_size += 3) std::memcpy(rgb + rgb_size, in + x * 4, 3);
        std::memcpy(shown, in, row_bytes);
      }
      while (x < width_ && word(in + x * 4) != word(shown + x * 4)) {
        const std::uint8_t* p = in + x * 4;
        std::uint8_t* s = shown + x * 4;
        leaving.Add(word(s));
        arriving.Add(word(p));
        std::memcpy(rgb + rgb_size, p, 3);
        rgb_size += 3;
        std::memcpy(s, p, 4);
        ++x;
      }
      runs.push_back(Run{static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(x - start)});
      min_x = std::min(min_x, start);
      max_x = std::max(max_x, x - 1);
      min_y = std::min(min_y, y);
      max_y = std::max(max_y, y);
    }
  }
  leaving.Flush();
  arriving.Flush();
  stripe.row_begin.back() = static_cast<std::uint32_t>(runs.size());
  stripe.rgb_size = rgb_size;
  stripe.min_x = min_x;
  stripe.max_x = max_x;
  stripe.min_y = min_y;
  stripe.max_y = max_y;
}

void GifFrameStore::AddRows(const GifFrame& source, int threads) {
  const int t = static_cast<int>(frames_.size());
  const bool first = t == 0;
  scratch_rgb_.resize(static_cast<std::size_t>(width_) * height_ * 3);
  // Stripes of at least 64 rows, so small frames stay on one thread.
  threads = std::clamp(std::min(threads, height_ / 64), 1, 64);
  // Never fewer stripes than before: a stripe's histogram holds counts until Finish.
  if (stripes_.size() < static_cast<std::size_t>(threads))
    stripes_.resize(static_cast<std::size_t>(threads));
  for (int k = 0; k < threads; ++k) {
    Stripe& stripe = stripes_[static_cast<std::size_t>(k)];
    stripe.y_begin = static_cast<int>(static_cast<std::int64_t>(height_) * k / threads);
    stripe.y_end = static_cast<int>(static_cast<std::int64_t>(height_) * (k + 1) / threads);
    stripe.rgb = scratch_rgb_.data() + static_cast<std::size_t>(stripe.y_begin) * width_ * 3;
    stripe.runs.clear();
  }
  const std::span<Stripe> stripes(stripes_.data(), static_cast<std::size_t>(threads));
  // Each thread compares its own rows and counts what it sees in a histogram of its own (the
  // first stripe in the store's), so no two threads touch one bin; Finish adds them up.
  auto compare = [&](int k) {
    Stripe& stripe = stripes[static_cast<std::size_t>(k)];
    GifHistogram* histogram = &histogram_;
    if (k > 0) {
      if (!stripe.histogram) stripe.histogram.emplace();
      histogram = &*stripe.histogram;
    }
    HistogramRun leaving(*histogram, t), arriving(*histogram, -t);
    CompareRows(source, first, stripe, leaving, arriving);
  };
  std::vector<std::thread> helpers;
  for (int k = 1; k < threads; ++k) helpers.emplace_back(compare, k);
  compare(0);
  for (std::thread& helper : helpers) helper.join();

  // Join the stripes: runs and rows in order, the rectangle around all of them.
  std::vector<Run> runs;
  std::vector<std::uint32_t> run_row_begin(height_ + 1, 0);
  std::size_t rgb_size = 0;
  int min_x = width_, max_x = -1, min_y = height_, max_y = -1;
  for (const Stripe& stripe : stripes) {
    const auto offset = static_cast<std::uint32_t>(runs.size());
    for (int y = stripe.y_begin; y < stripe.y_end; ++y)
      run_row_begin[y] = offset + stripe.row_begin[y - stripe.y_begin];
    runs.insert(runs.end(), stripe.runs.begin(), stripe.runs.end());
    rgb_size += stripe.rgb_size;
    if (stripe.max_y < 0) continue;
    min_x = std::min(min_x, stripe.min_x);
    max_x = std::max(max_x, stripe.max_x);
    min_y = std::min(min_y, stripe.min_y);
    max_y = std::max(max_y, stripe.max_y);
  }
  run_row_begin[height_] = static_cast<std::uint32_t>(runs.size());
  Frame out;
  if (max_y >= 0) {
    out.x = min_x;
    out.y = min_y;
    out.width = max_x - min_x + 1;
    out.height = max_y - min_y + 1;
    out.row_runs.resize(out.height + 1);
    out.row_pixels.resize(out.height + 1);
    std::uint32_t pixels = 0;
    for (int row = 0; row <= out.height; ++row) {
      const std::uint32_t begin = run_row_begin[min_y + row];
      out.row_runs[row] = begin - run_row_begin[min_y];
      out.row_pixels[row] = pixels;
      if (row == out.height) break;
      for (std::uint32_t r = begin; r < run_row_begin[min_y + row + 1]; ++r) {
        runs[r].x = static_cast<std::uint16_t>(runs[r].x - min_x);
        pixels += runs[r].length;
      }
    }
    out.runs.assign(runs.begin() + run_row_begin[min_y], runs.begin() + run_row_begin[max_y + 1]);
    out.rgb.reserve(rgb_size);
    for (const Stripe& stripe : stripes)
      out.rgb.insert(out.rgb.end(), stripe.rgb, stripe.rgb + stripe.rgb_size);
  }
  frames_.push_back(std::move(out));
}

void GifFrameStore::Finish() {
  if (finished_) return;
  finished_ = true;
  const std::int64_t count = static_cast<std::int64_t>(frames_.size());
  if (count > 0) {
    HistogramRun showing(histogram_, count);
    for (std::size_t i = 0; i < screen_.size(); i += 4) {
      std::uint32_t v;
      std::memcpy(&v, screen_.data() + i, 4);
      showing.Add(v & kRgbMask);
    }
  }
  std::vector<std::uint8_t>().swap(screen_);
  std::vector<std::uint8_t>().swap(scaled_);
  std::vector<std::uint8_t>().swap(scratch_rgb_);
  for (const Stripe& stripe : stripes_)
    if (stripe.histogram) histogram_.Add(*stripe.histogram);
  std::vector<Stripe>().swap(stripes_);
}

std::size_t GifFrameStore::MemoryBytes() const {
  std::size_t bytes = screen_.capacity() + scaled_.capacity() + scratch_rgb_.capacity() +
                      histogram_.bins().size() * sizeof(GifHistogram::Bin);
  for (const Stripe& stripe : stripes_) {
    bytes +=
        stripe.runs.capacity() * sizeof(Run) + stripe.row_begin.capacity() * sizeof(std::uint32_t);
    if (stripe.histogram) bytes += stripe.histogram->bins().size() * sizeof(GifHistogram::Bin);
  }
  for (const Frame& f : frames_)
    bytes += f.rgb.capacity() + f.runs.capacity() * sizeof(Run) +
             (f.row_runs.capacity() + f.row_pixels.capacity()) * sizeof(std::uint32_t);
  return bytes;
}

void GifFrameStore::Scale(const GifFrame& frame, int width, int height,
                          std::vector<std::uint8_t>& out) {
  out.assign(static_cast<std::size_t>(width) * height * 4, 0);
  if (frame.width <= 0 || frame.height <= 0 || frame.rgba == nullptr) return;
  const double sx = static_cast<double>(frame.width) / width;
  const double sy = static_cast<double>(frame.height) / height;
  auto row_of = [&](int y) {
    const int row = frame.bottom_up ? frame.height - 1 - y : y;
    return frame.rgba + static_cast<std::size_t>(row) * frame.stride;
  };
  for (int y = 0; y < height; ++y) {
    const double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, frame.height - 1.0);
    const int y0 = static_cast<int>(fy);
    const int y1 = std::min(y0 + 1, frame.height - 1);
    const double wy = fy - y0;
    const std::uint8_t* r0 = row_of(y0);
    const std::uint8_t* r1 = row_of(y1);
    for (int x = 0; x < width; ++x) {
      const double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, frame.width - 1.0);
      const int x0 = static_cast<int>(fx);
      const int x1 = std::min(x0 + 1, frame.width - 1);
      const double wx = fx - x0;
      for (int k = 0; k < 4; ++k) {
        const double top = r0[x0 * 4 + k] * (1 - wx) + r0[x1 * 4 + k] * wx;
        const double bottom = r1[x0 * 4 + k] * (1 - wx) + r1[x1 * 4 + k] * wx;
        out[(static_cast<std::size_t>(y) * width + x) * 4 + k] =
            static_cast<std::uint8_t>(std::lround(top * (1 - wy) + bottom * wy));
      }
    }
  }
}

}  // namespace pw
