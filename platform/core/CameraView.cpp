/*
 * Computes the scale and offset that carry canvas units to target pixels; For picks the centre,
 * height and viewport, and Make does the arithmetic.
 */
#include "platform/core/CameraView.h"

#include "platform/core/Camera.h"
#include "platform/core/Node.h"

namespace pw {

CameraView CameraView::Make(Vec2 center, float ortho_size, PixelViewport viewport) {
  // ortho_size spans half the height: 960 in a viewport 960 pixels tall gives 960 / 1920 = 0.5
  // pixels per unit. The fallback of 1 avoids dividing by zero.
  float s = ortho_size > 0 ? viewport.h / (2 * ortho_size) : 1;
  CameraView view;
  view.viewport = viewport;
  // The negative y scale flips the axis, which is why center.y is added below. With s = 0.5,
  // center.y = 100 and a height of 960 the offset is 480 + 50 = 530, and world y 100 lands on 530
  // - 50 = 480, the middle.
  view.world_to_pixels.scale = {s, -s};
  view.world_to_pixels.offset = {viewport.x + viewport.w / 2.f - center.x * s,
                                 viewport.y + viewport.h / 2.f + center.y * s};
  return view;
}

CameraView CameraView::For(const Camera* camera, int target_width, int target_height,
                           bool is_window) {
  PixelViewport viewport = is_window ? CanvasScaler(target_width, target_height).viewport()
                                     : PixelViewport{0, 0, target_width, target_height};
  Vec2 center = camera && camera->node() ? camera->node()->WorldPosition() : Vec2{};
  float ortho = camera ? camera->ortho_size : CanvasScaler::kReferenceHeight / 2;
  return Make(center, ortho, viewport);
}

}  // namespace pw
