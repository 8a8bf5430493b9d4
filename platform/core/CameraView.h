#pragma once
// Where a camera's world lands in its target: the mapping from canvas units (y up) to target pixels
// (y down) and back.

#include "platform/core/CanvasScaler.h"
#include "platform/core/Geometry.h"

namespace pw {

class Camera;

struct CameraView {
  Affine2 world_to_pixels;
  PixelViewport viewport;

  Vec2 ToPixels(Vec2 world) const { return world_to_pixels.Apply(world); }
  Vec2 ToWorld(Vec2 pixels) const { return world_to_pixels.Inverse().Apply(pixels); }

  // A view centred on `center`, `ortho_size` units from centre to top edge, filling `viewport`.
  static CameraView Make(Vec2 center, float ortho_size, PixelViewport viewport);
  // The view of `camera` (or the default camera when null) in a target of the given size; window
  // targets use the canvas letterbox, off-screen targets their whole area.
  static CameraView For(const Camera* camera, int target_width, int target_height, bool is_window);
};

}  // namespace pw
