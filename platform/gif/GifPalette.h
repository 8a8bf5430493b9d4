#pragma once
// The one global palette of a recording and the nearest-colour lookup every frame shares.
//
// Index 255 is kept for "unchanged since the previous frame" (the transparent index); the other
// 255 entries are chosen by splitting the weighted histogram where the squared error drops most
// and then refining with weighted k-means passes.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gif/GifHistogram.h"
#include "platform/gif/GifNearestTable.h"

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

  // Index of the nearest entry (squared RGB distance, the measure PSNR uses) for r, g, b in
  // 0..255. Safe to call from several threads at once (see GifNearestTable).
  std::uint8_t Nearest(int r, int g, int b) const { return nearest_->Nearest(r, g, b); }

  const GifNearestTable& nearest_table() const { return *nearest_; }

  explicit GifPalette(std::vector<Rgb> colours);

 private:
  std::vector<Rgb> colours_;
  std::unique_ptr<GifNearestTable> nearest_;
};

}  // namespace pw
