#pragma once
// The thumbnail of a saved scene: the square of the screen's picture that holds the placed
// things, scaled bilinearly, stored as Base64 PNG text without alpha.

#include <optional>
#include <string>

#include "platform/base/Result.h"
#include "platform/image/Bitmap.h"

namespace pennywhim {

inline constexpr int kSceneThumbnailSize = 296;

// A rectangle of a picture in its pixels, rows counted from the bottom.
struct PictureBox {
  float x = 0, y = 0, w = 0, h = 0;
  float right() const { return x + w; }
  float top() const { return y + h; }
  bool operator==(const PictureBox&) const = default;
};

// The square the thumbnail shows: as wide as the stage's shorter side, centred on `things` (the
// box around every placed thing) or on the stage when nothing is placed, then slid back inside
// the stage and the picture, so it never reaches past an edge. Whole pixels.
PictureBox ThumbnailSquare(int picture_width, int picture_height, const PictureBox& stage,
                           const std::optional<PictureBox>& things);

// A tw x th RGB picture (rows bottom first) filled from `window` of `source` (any format and row
// order): each pixel is blended from its four neighbours and rounded half to even. The samples
// stay inside the window and the picture. An empty source, window or target gives an empty
// picture.
pw::Bitmap ResampleAndCrop(const pw::Bitmap& source, int tw, int th, const PictureBox& window);

// PNG (RGB, upright) as Base64 text.
pw::Result<std::string> EncodeThumbnail(const pw::Bitmap& thumbnail);

}  // namespace pennywhim
