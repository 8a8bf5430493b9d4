#pragma once
// Colour histogram weighted by screen time: a colour counts once for every frame in which a
// pixel shows it, so the palette serves what the viewer actually sees for longest. Bins hold
// 6 bits per channel plus the exact colour sums, so a bin's colour is the true mean of what fell
// into it (flat fills keep their exact colour).

#include <cstdint>
#include <vector>

namespace pw {

class GifHistogram {
 public:
  static constexpr int kBits = 6;
  static constexpr int kBinCount = 1 << (3 * kBits);

  struct Bin {
    std::int64_t weight = 0;
    std::int64_t r = 0, g = 0, b = 0;
  };

  GifHistogram() : bins_(kBinCount) {}

  static int BinOf(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return ((r >> (8 - kBits)) << (2 * kBits)) | ((g >> (8 - kBits)) << kBits) | (b >> (8 - kBits));
  }

  void Add(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::int64_t weight) {
    Bin& bin = bins_[BinOf(r, g, b)];
    bin.weight += weight;
    bin.r += weight * r;
    bin.g += weight * g;
    bin.b += weight * b;
  }

  // Adds every bin of `other`.
  void Add(const GifHistogram& other) {
    for (std::size_t i = 0; i < bins_.size(); ++i) {
      bins_[i].weight += other.bins_[i].weight;
      bins_[i].r += other.bins_[i].r;
      bins_[i].g += other.bins_[i].g;
      bins_[i].b += other.bins_[i].b;
    }
  }

  const std::vector<Bin>& bins() const { return bins_; }

 private:
  std::vector<Bin> bins_;
};

}  // namespace pw
