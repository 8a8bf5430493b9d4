/*
 * Turns a text request into a bitmap of exactly the requested box size, at least 1 by 1. Rasterize
 * translates the request into the engine's style, lets the engine draw, and copies the result row
 * by row into its own bitmap.
 */
#include "app/LocalizedTextRasterizer.h"

#include <algorithm>
#include <cstring>

namespace pennywhim {

pw::Result<std::unique_ptr<LocalizedTextRasterizer>> LocalizedTextRasterizer::Create(
    std::function<int()> language) {
  auto engine = pw::text::TextEngine::Create({});
  if (!engine) return engine.error();
  // The constructor is private, so make_unique cannot reach it.
  return std::unique_ptr<LocalizedTextRasterizer>(
      new LocalizedTextRasterizer(std::move(engine).value(), std::move(language)));
}

pw::Result<pw::Bitmap> LocalizedTextRasterizer::Rasterize(const pw::TextRequest& request) {
  const int width = std::max(1, request.box_width);
  const int height = std::max(1, request.box_height);
  pw::Bitmap out(width, height);
  if (request.utf8.empty()) return out;
  pw::text::TextStyle style;
  // Without a language callback, index 0 is used.
  style.language = language_ ? language_() : 0;
  style.size = request.font_size;
  style.color = {pw::Color::ToByte(request.color.r), pw::Color::ToByte(request.color.g),
                 pw::Color::ToByte(request.color.b), pw::Color::ToByte(request.color.a)};
  style.horizontal = request.h_align == pw::HAlign::Left    ? pw::text::HorizontalAlign::kLeft
                     : request.h_align == pw::HAlign::Right ? pw::text::HorizontalAlign::kRight
                                                            : pw::text::HorizontalAlign::kCenter;
  style.vertical = request.v_align == pw::VAlign::Top      ? pw::text::VerticalAlign::kTop
                   : request.v_align == pw::VAlign::Bottom ? pw::text::VerticalAlign::kBottom
                                                           : pw::text::VerticalAlign::kMiddle;
  style.wrap = request.wrap;
  auto rendered = engine_->Render(request.utf8, style, {width, height});
  // A failed render yields the bitmap as created instead of an error, the same result as for empty
  // text.
  if (!rendered) return out;
  const auto& bitmap = rendered->bitmap;
  const int rows = std::min(height, bitmap.height);
  const int row_bytes = std::min(width, bitmap.width) * 4;
  // The two bitmaps may differ in width, so each row is copied with its own stride at 4 bytes a
  // pixel. With a box 100 wide and a rendering 80 wide, row 2 goes from byte 640 to byte 800 and
  // 320 bytes are copied. Anything beyond the box is cut off.
  for (int y = 0; y < rows; ++y) {
    std::memcpy(out.data().data() + static_cast<std::size_t>(y) * width * 4,
                bitmap.pixels.data() + static_cast<std::size_t>(y) * bitmap.width * 4,
                static_cast<std::size_t>(row_bytes));
  }
  return out;
}

}  // namespace pennywhim
