#pragma once
// The stage as pictures and movies keep it: the whole screen without the full-screen view's own
// controls (the leave button, the recording notice) and the flash, so the user still sees them
// while the file gets only the stage.
//
// A movie's frames are read back from the frames the engine draws anyway (registered as the
// engine's frame grab): the left-out controls are drawn only after the read-back, so a recorded
// frame costs the main thread one copy of the window's pixels, handed to the recorder's thread.
// A picture (Still) and CaptureFrame render the screen once more, off-screen, with the controls
// switched off for that one render: a frame at once, for a single picture.

#include <vector>

#include "platform/core/Trackable.h"
#include "platform/gif/GifFrameSource.h"
#include "platform/image/Bitmap.h"
#include "platform/render/FrameGrab.h"

namespace pw {
class DisplayRenderer;
class World;
class Node;
}  // namespace pw

namespace pennywhim {

class StageCapture : public pw::GifFrameSource, public pw::FrameGrab {
 public:
  StageCapture(pw::DisplayRenderer& display, const pw::World& world, int width, int height,
               std::vector<pw::NodeRef> left_out);

  // RGBA, top row first.
  pw::Result<pw::Bitmap> Still();
  pw::Result<pw::GifFrame> CaptureFrame() override;

  // GifFrameSource: the next drawn frame, through the engine's frame grab.
  bool DeliversLater() const override { return true; }
  void RequestFrame(std::vector<std::uint8_t> buffer, pw::GifFrameDelivery deliver) override;
  void CancelRequest() override;

  // FrameGrab.
  bool Armed() const override { return static_cast<bool>(deliver_); }
  const std::vector<pw::NodeRef>& DrawnAfter() const override { return left_out_; }
  void Grab(pw::Renderer& renderer) override;

 private:
  pw::Result<pw::Bitmap> Render(pw::RowOrder rows);

  pw::DisplayRenderer& display_;
  const pw::World& world_;
  int width_;
  int height_;
  std::vector<pw::NodeRef> left_out_;
  pw::Bitmap last_;
  std::vector<std::uint8_t> buffer_;
  pw::GifFrameDelivery deliver_;
};

}  // namespace pennywhim
