#pragma once
// A sprite in the world at 100 pixels per unit, centred on its pivot: (pixels / 100) units wide,
// times the node's world scale. Under one camera sprite renderers draw by `order`, then hierarchy.
// A negative x scale (or flip_x) mirrors it.

#include <memory>

#include "platform/core/Graphic.h"
#include "platform/core/Sprite.h"

namespace pw {

class SpriteRenderer : public Graphic {
 public:
  static constexpr float kPixelsPerUnit = 100;

  SpriteRenderer() : Graphic(GraphicKind::Sprite) {}
  explicit SpriteRenderer(std::shared_ptr<const Sprite> sprite) : SpriteRenderer() {
    this->sprite = std::move(sprite);
  }

  // The sprite's rectangle in the node's own space.
  RectF LocalBounds() const;

  std::shared_ptr<const Sprite> sprite;
  int order = 0;
  bool flip_x = false;
  bool flip_y = false;
};

}  // namespace pw
