/*
 * Renders the world through one camera, or the default view, and lends out the pixels.
 */
#include "platform/gif/CameraFrameSource.h"

#include "platform/render/DisplayRenderer.h"

namespace pw {

CameraFrameSource::CameraFrameSource(DisplayRenderer& display, const World& world, Camera* camera,
                                     int width, int height)
    : display_(display),
      world_(world),
      camera_(camera),
      had_camera_(camera != nullptr),
      width_(width),
      height_(height) {}

Result<GifFrame> CameraFrameSource::CaptureFrame() {
  // camera_ is null both for the default view and after the camera is destroyed; had_camera_ tells
  // them apart, so a lost camera does not switch the recording to the whole screen.
  if (had_camera_ && !camera_) return MakeError("the recorded camera no longer exists");
  // Bottom row first: the recorder takes either order and this is the renderer's natural one.
  auto pixels = display_.Capture(world_, camera_.get(), width_, height_, PixelFormat::Rgba8,
                                 RowOrder::BottomFirst);
  if (!pixels) return pixels.error();
  // The returned frame only points into last_, so its pixels must be used before the next capture.
  last_ = std::move(*pixels);
  GifFrame frame;
  frame.rgba = last_.data().data();
  frame.width = last_.width();
  frame.height = last_.height();
  frame.stride = static_cast<std::size_t>(last_.stride());
  frame.bottom_up = last_.rows() == RowOrder::BottomFirst;
  return frame;
}

}  // namespace pw
