#include "scene/StageCapture.h"

#include "platform/core/Node.h"
#include "platform/render/DisplayRenderer.h"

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
  last_ = std::move(*pixels);
  pw::GifFrame frame;
  frame.rgba = last_.data().data();
  frame.width = last_.width();
  frame.height = last_.height();
  frame.stride = static_cast<std::size_t>(last_.stride());
  frame.bottom_up = last_.rows() == pw::RowOrder::BottomFirst;
  return frame;
}

}  // namespace pennywhim
