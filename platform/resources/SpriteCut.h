#pragma once
// A sprite of an atlas page as a sprite with a texture of its own pixels only. What a handful of
// placed things show then costs their own pixels on the drawing device, not whole pages: the
// page's pixels are needed only while cutting. Drawn, the cut shows exactly what the page's
// sprite shows (same size, trim, border and pivot).

#include <memory>

#include "platform/core/Sprite.h"
#include "platform/image/Bitmap.h"

namespace pw {

// `page` holds the pixels of `from.texture`. The cut remakes its pixels from that texture when
// they are wanted again (a new device, a read-back).
std::shared_ptr<Sprite> CutSprite(const Sprite& from, const Bitmap& page);

// `whole` (a sprite of a whole texture, whose pixels `pixels` are) trimmed to its ink: the
// transparent margins of a picture cost nothing on the device then.
std::shared_ptr<Sprite> CutSpriteToInk(const Sprite& whole, const Bitmap& pixels);

}  // namespace pw
