#pragma once
// Records what a camera of the display tree shows: each frame the camera is rendered into an
// off-screen target of the recording's size and read back, so the GIF holds exactly the stage
// the user sees, without the interface drawn over it by other cameras.

#include "platform/core/Camera.h"
#include "platform/core/Trackable.h"
#include "platform/gif/GifFrameSource.h"
#include "platform/image/Bitmap.h"

namespace pw {

class DisplayRenderer;
class World;

class CameraFrameSource : public GifFrameSource {
 public:
  // `camera` may be null for the default view of the whole screen. The world, renderer and camera
  // must outlive the recording; a camera destroyed mid-recording makes the next capture fail.
  CameraFrameSource(DisplayRenderer& display, const World& world, Camera* camera, int width,
                    int height);

  Result<GifFrame> CaptureFrame() override;

 private:
  DisplayRenderer& display_;
  const World& world_;
  Ref<Camera> camera_;
  bool had_camera_;
  int width_;
  int height_;
  Bitmap last_;
};

}  // namespace pw
