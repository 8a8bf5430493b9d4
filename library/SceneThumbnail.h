#pragma once
// The thumbnail of a saved scene: a square from the middle of the screen's picture, scaled
// bilinearly, stored as Base64 PNG text without alpha.

#include <string>

#include "platform/base/Result.h"
#include "platform/image/Bitmap.h"

namespace pennywhim {

inline constexpr int kSceneThumbnailSize = 296;
// How far above the screen's vertical centre the crop window of a portrait screen sits, in
// pixels: the stage's middle, clear of the category bar below it.
inline constexpr int kThumbnailLift = 300;

// A tw x th RGB picture (rows bottom first) filled from the middle of `source` (any format and
// row order): the source's shorter fit is scaled to the target, the window is centred (on a
// portrait screen 300 pixels above the centre, clamped at the edges), each pixel is blended
// from its four neighbours and rounded half to even. An empty source or target gives an empty
// picture.
pw::Bitmap ResampleAndCrop(const pw::Bitmap& source, int tw, int th);

// PNG (RGB, upright) as Base64 text.
pw::Result<std::string> EncodeThumbnail(const pw::Bitmap& thumbnail);

}  // namespace pennywhim
