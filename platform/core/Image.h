#pragma once
// A UI picture sized by its node's rectangle.
// simple: the sprite stretched over the rectangle; sliced: corners at native size, edges and middle
// stretched (by the sprite's border); tiled: the sprite repeated at native size from the
// bottom-left, the last row and column cut; filled: a part of the sprite shown by `fill_amount`.

#include <memory>

#include "platform/core/Graphic.h"
#include "platform/core/Sprite.h"

namespace pw {

enum class ImageMode { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical };

class Image : public Graphic {
 public:
  Image() : Graphic(GraphicKind::Image) { raycast_target = true; }
  explicit Image(std::shared_ptr<const Sprite> sprite) : Image() {
    this->sprite = std::move(sprite);
  }

  std::shared_ptr<const Sprite> sprite;
  ImageMode mode = ImageMode::Simple;
  FillMethod fill_method = FillMethod::Horizontal;
  int fill_origin = 0;  // 0: from left / bottom, 1: from right / top
  float fill_amount = 1;
};

}  // namespace pw
