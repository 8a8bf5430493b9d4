/*
 * Gets the stage's pixels along two paths. Still and CaptureFrame share Render, which draws
 * off-screen and returns at once. RequestFrame only stores a buffer and a callback; a later Grab
 * fills the one and calls the other. One request is held at a time, so a second replaces the
 * first.
 */
#include "scene/StageCapture.h"

#include "platform/core/Node.h"
#include "platform/render/DisplayRenderer.h"
#include "platform/render/Renderer.h"

namespace pennywhim {

StageCapture::StageCapture(pw::DisplayRenderer& display, const pw::World& world, int width,
                           int height, std::vector<pw::NodeRef> left_out)
    : display_(display),
      world_(world),
      width_(width),
      height_(height),
      left_out_(std::move(left_out)) {}

pw::Result<pw::Bitmap> StageCapture::Render(pw::RowOrder rows) {
  std::vector<pw::Node*> hidden;
  for (const auto& ref : left_out_) {
    // Remembers just the nodes that were active, so one already hidden stays hidden afterwards.
    // They are switched back on before the result is looked at, even when the capture failed.
    if (pw::Node* n = ref.get(); n && n->active_self()) {
      n->SetActive(false);
      hidden.push_back(n);
    }
  }
  auto pixels = display_.Capture(world_, nullptr, width_, height_, pw::PixelFormat::Rgba8, rows);
  for (pw::Node* n : hidden) n->SetActive(true);
  return pixels;
}

pw::Result<pw::Bitmap> StageCapture::Still() { return Render(pw::RowOrder::TopFirst); }

pw::Result<pw::GifFrame> StageCapture::CaptureFrame() {
  auto pixels = Render(pw::RowOrder::BottomFirst);
  if (!pixels) return pixels.error();
  // The returned frame points into last_, so its pixels hold only until the next CaptureFrame.
  last_ = std::move(*pixels);
  pw::GifFrame frame;
  frame.rgba = last_.data().data();
  frame.width = last_.width();
  frame.height = last_.height();
  frame.stride = static_cast<std::size_t>(last_.stride());
  frame.bottom_up = last_.rows() == pw::RowOrder::BottomFirst;
  return frame;
}

void StageCapture::RequestFrame(std::vector<std::uint8_t> buffer, pw::GifFrameDelivery deliver) {
  buffer_ = std::move(buffer);
  deliver_ = std::move(deliver);
}

void StageCapture::CancelRequest() { deliver_ = nullptr; }

void StageCapture::Grab(pw::Renderer& renderer) {
  if (!deliver_) return;
  // Taken out first: the delivery may ask for the next frame at once.
  pw::GifFrameDelivery deliver = std::move(deliver_);
  deliver_ = nullptr;
  pw::GifOwnedFrame frame;
  frame.width = renderer.target_width();
  frame.height = renderer.target_height();
  frame.rgba = std::move(buffer_);
  buffer_.clear();
  // Same size as the buffer's last frame: no new memory, nothing cleared.
  frame.rgba.resize(static_cast<std::size_t>(frame.width) * frame.height * 4);
  // Rows are packed without padding: a width of 100 gives 400 bytes per row.
  if (pw::Status st = renderer.ReadPixelsInto(frame.rgba.data(), frame.width * 4); !st) {
    return deliver(st.error());
  }
  deliver(std::move(frame));
}

}  // namespace pennywhim
