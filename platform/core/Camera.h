#pragma once
// Looks at the world from its node's position: an orthographic view `ortho_size` canvas units tall
// above and below the centre, drawing the layers in `layer_mask` after clearing to `clear_color`
// (none: draw over what is there). Cameras draw in `depth` order, into the window or `target`.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/RenderTexture.h"

namespace pw {

class Camera : public Component {
 public:
  std::uint32_t layer_mask = 0xffffffffu;
  std::optional<Color> clear_color = Color::Black();
  int depth = 0;
  float ortho_size = 960;
  std::shared_ptr<RenderTexture> target;  // null: the window
  bool enabled = true;

  bool SeesLayer(int layer) const {
    return layer >= 0 && layer < 32 && (layer_mask & (1u << static_cast<unsigned>(layer))) != 0;
  }
};

}  // namespace pw
