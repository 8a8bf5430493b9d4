/*
 * Adapts the display's text requests to the text engine: each request becomes an engine style, and
 * the one engine held here renders it or lays it out. Rasterising copies the engine's bitmap into
 * one of exactly the box's size, while carets and fit are read from a layout asked for anew in
 * each call. All three build their style through the same function, so equal requests give the
 * engine equal input whether the text is drawn, measured or edited.
 */
#include "platform/render/EngineTextRasterizer.h"

#include <cstring>

#include "platform/render/BasicTextRasterizer.h"
#include "platform/text/TextEngine.h"

namespace pw {
namespace {

text::TextStyle StyleOf(const TextRequest& r) {
  text::TextStyle style;
  style.language = r.language;
  style.size = r.font_size;
  style.color = {Color::ToByte(r.color.r), Color::ToByte(r.color.g), Color::ToByte(r.color.b),
                 Color::ToByte(r.color.a)};
  // Any alignment other than the two tested is centred, here and in the vertical case below.
  style.horizontal = r.h_align == HAlign::Left    ? text::HorizontalAlign::kLeft
                     : r.h_align == HAlign::Right ? text::HorizontalAlign::kRight
                                                  : text::HorizontalAlign::kCenter;
  style.vertical = r.v_align == VAlign::Top      ? text::VerticalAlign::kTop
                   : r.v_align == VAlign::Bottom ? text::VerticalAlign::kBottom
                                                 : text::VerticalAlign::kMiddle;
  style.wrap = r.wrap;
  style.best_fit = r.best_fit;
  style.max_size = r.font_size;
  // The lower bound is at least 1 but never above max_size: size 20 with minimum 0 gives 1 to 20,
  // size 12 with minimum 30 gives 12 to 12.
  style.min_size = std::min(r.font_size, std::max(1.f, r.min_font_size));
  return style;
}

}  // namespace

EngineTextRasterizer::EngineTextRasterizer(std::unique_ptr<text::TextEngine> engine)
    : engine_(std::move(engine)) {}

// Defined here because the header only forward-declares TextEngine, and unique_ptr needs the
// complete type to delete it.
EngineTextRasterizer::~EngineTextRasterizer() = default;

Result<std::unique_ptr<EngineTextRasterizer>> EngineTextRasterizer::Create(
    const std::string& bundled_font_dir) {
  auto engine = text::TextEngine::Create({.bundled_font_dir = bundled_font_dir});
  if (!engine) return engine.error();
  // The constructor is private, so make_unique could not call it.
  return std::unique_ptr<EngineTextRasterizer>(new EngineTextRasterizer(std::move(engine).value()));
}

Result<Bitmap> EngineTextRasterizer::Rasterize(const TextRequest& request) {
  if (request.box_width <= 0 || request.box_height <= 0) return MakeError("empty text box");
  auto rendered =
      engine_->Render(request.utf8, StyleOf(request), {request.box_width, request.box_height});
  if (!rendered) return MakeError("text not rendered");
  const text::TextBitmap& src = rendered->bitmap;
  // The display draws the bitmap over the box, so it must be exactly the box's size.
  Bitmap out(request.box_width, request.box_height, PixelFormat::Rgba8, RowOrder::TopFirst);
  // Only the overlap is copied: a 120 x 20 bitmap for a 100 x 30 box gives 20 rows of 100 pixels.
  const int w = std::min(src.width, request.box_width);
  const int h = std::min(src.height, request.box_height);
  for (int y = 0; y < h; ++y) {
    // Row by row, since the source rows are packed at width * 4 bytes while the output has its own
    // stride.
    std::memcpy(out.data().data() + static_cast<size_t>(y) * out.stride(),
                src.pixels.data() + static_cast<size_t>(y) * src.width * 4,
                static_cast<size_t>(w) * 4);
  }
  return out;
}

std::optional<std::vector<TextRasterizer::CaretStop>> EngineTextRasterizer::Carets(
    const TextRequest& request) {
  text::TextLayout layout =
      engine_->Layout(request.utf8, StyleOf(request), {request.box_width, request.box_height});
  std::vector<CaretStop> stops;
  stops.reserve(layout.caret_stops().size());
  for (const auto& stop : layout.caret_stops()) {
    text::CaretInfo caret = layout.CaretAt(stop.offset);
    stops.push_back({stop.offset, stop.x, caret.top, caret.bottom, stop.line});
  }
  // A layout without stops still yields one at offset 0, so the returned list is never empty.
  if (stops.empty()) {
    text::CaretInfo caret = layout.CaretAt(0);
    stops.push_back({0, caret.x, caret.top, caret.bottom, 0});
  }
  return stops;
}

std::optional<TextFit> EngineTextRasterizer::Fit(const TextRequest& request) {
  text::TextLayout layout =
      engine_->Layout(request.utf8, StyleOf(request), {request.box_width, request.box_height});
  return TextFit{static_cast<float>(layout.pixel_size()), layout.fits(),
                 static_cast<int>(layout.lines().size()), layout.inside()};
}

void EngineTextRasterizer::ReleaseLanguagesOtherThan(int language) {
  engine_->ReleaseLanguagesOtherThan(language);
}

bool EngineTextRasterizer::FindArrivedFonts() { return engine_->FindArrivedFonts(); }

std::unique_ptr<TextRasterizer> MakeDefaultTextRasterizer(const std::string& bundled_font_dir) {
  // A failed start is not reported: its error is dropped and the caller still gets a usable
  // object.
  if (auto engine = EngineTextRasterizer::Create(bundled_font_dir)) {
    return std::move(engine).value();
  }
  return std::make_unique<BasicTextRasterizer>();
}

}  // namespace pw
