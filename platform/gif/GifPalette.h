#pragma once
// The one global palette of a recording and the nearest-colour lookup every frame shares.
//
// Index 255 is kept for "unchanged since the previous frame" (the transparent index); the other
// 255 entries are chosen by splitting the weighted histogram where the squared error drops most
// and then refining with weighted k-means passes.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/gif/GifHistogram.h"

namespace pw {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

class GifPalette {
 public:
  static constexpr int kTransparentIndex = 255;
  static constexpr int kMaxColours = 255;

  // `refine_passes` k-means passes after the split (0 keeps the split's box means).
  static GifPalette Build(const GifHistogram& histogram, int refine_passes);

  int size() const { return static_cast<int>(colours_.size()); }
  const std::vector<Rgb>& colours() const { return colours_; }

  // Index of the nearest entry (squared RGB distance, the measure PSNR uses). Safe to call from
  // several threads at once: answers are cached per exact colour, computed at most a few times.
  std::uint8_t Nearest(int r, int g, int b) const;

  explicit GifPalette(std::vector<Rgb> colours);

 private:
  std::uint8_t Search(int r, int g, int b) const;

  std::vector<Rgb> colours_;
  // Entries sorted by green, so a search can stop once the green gap alone exceeds the best.
  std::vector<Rgb> by_green_;
  std::vector<std::uint8_t> by_green_index_;
  struct FreeDeleter {
    void operator()(std::uint8_t* bytes) const { std::free(bytes); }
  };
  // One byte per 24-bit colour: 0 = not looked up yet, else index + 1. Zeroed pages come from
  // the system untouched, so only colours that occur cost memory. Accessed through relaxed
  // atomic_ref: racing writers store the same value.
  std::unique_ptr<std::uint8_t, FreeDeleter> cache_;
};

}  // namespace pw
