/*
 * Sizes the rectangle from the untrimmed sprite: 200 pixels at pivot 0.5 span -1 to 1.
 */
#include "platform/core/SpriteRenderer.h"

namespace pw {

RectF SpriteRenderer::LocalBounds() const {
  if (!sprite) return {};
  float w = sprite->full_size.x / kPixelsPerUnit;
  float h = sprite->full_size.y / kPixelsPerUnit;
  return {-sprite->pivot.x * w, -sprite->pivot.y * h, w, h};
}

}  // namespace pw
