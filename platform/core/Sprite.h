#pragma once
// A picture cut from a texture. `rect` is the (possibly trimmed) part of the texture, top-left
// origin; `full_size` the untrimmed sprite and `offset` where `rect`'s top-left sits inside it.
// `border` (left, bottom, right, top, in pixels) marks the stretchable middle for sliced display.

#include <memory>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/core/Texture.h"

namespace pw {

struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool empty() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

class Sprite {
 public:
  Sprite() = default;
  // A whole texture as one sprite.
  explicit Sprite(std::shared_ptr<Texture> texture, std::string name = "")
      : name(std::move(name)), texture(std::move(texture)) {
    if (this->texture) {
      rect = {0, 0, this->texture->width(), this->texture->height()};
      full_size = {static_cast<float>(rect.w), static_cast<float>(rect.h)};
    }
  }

  bool trimmed() const {
    return offset.x != 0 || offset.y != 0 || full_size.x != rect.w || full_size.y != rect.h;
  }

  std::string name;
  std::shared_ptr<Texture> texture;
  PixelRect rect;
  Vec2 full_size;
  Vec2 offset;
  SpriteBorder border;
  Vec2 pivot{0.5f, 0.5f};
};

}  // namespace pw
