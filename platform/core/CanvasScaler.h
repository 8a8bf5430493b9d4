#pragma once
// Fits the 1080 x 1920 portrait reference canvas into a window: scaled by whichever side limits it,
// centred, with bars on the other side. The canvas proportion is canvas units per window pixel.

#include "platform/core/Geometry.h"

namespace pw {

struct PixelViewport {
  int x = 0, y = 0, w = 0, h = 0;  // top-left origin, window pixels
};

class CanvasScaler {
 public:
  static constexpr float kReferenceWidth = 1080;
  static constexpr float kReferenceHeight = 1920;

  CanvasScaler(int window_width, int window_height);

  float scale() const { return scale_; }  // window pixels per canvas unit
  float proportion() const { return scale_ > 0 ? 1 / scale_ : 0; }
  const PixelViewport& viewport() const { return viewport_; }

 private:
  float scale_ = 1;
  PixelViewport viewport_;
};

}  // namespace pw
