#pragma once
// The stage as pictures and movies keep it: the whole screen rendered off-screen with the
// full-screen view's own controls (the leave button, the recording notice) and the flash left
// out for that one render, so the user still sees them while the file gets only the stage.

#include <vector>

#include "platform/core/Trackable.h"
#include "platform/gif/GifFrameSource.h"
#include "platform/image/Bitmap.h"

namespace pw {
class DisplayRenderer;
class World;
class Node;
}  // namespace pw

namespace pennywhim {

class StageCapture : public pw::GifFrameSource {
 public:
  StageCapture(pw::DisplayRenderer& display, const pw::World& world, int width, int height,
               std::vector<pw::NodeRef> left_out);

  // RGBA, top row first.
  pw::Result<pw::Bitmap> Still();
  pw::Result<pw::GifFrame> CaptureFrame() override;

 private:
  pw::Result<pw::Bitmap> Render(pw::RowOrder rows);

  pw::DisplayRenderer& display_;
  const pw::World& world_;
  int width_;
  int height_;
  std::vector<pw::NodeRef> left_out_;
  pw::Bitmap last_;
};

}  // namespace pennywhim
