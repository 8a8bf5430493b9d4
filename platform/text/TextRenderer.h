#pragma once
// Draws a TextLayout into an RGBA bitmap.

#include <cstdint>
#include <vector>

#include "platform/text/FontLibrary.h"
#include "platform/text/TextLayout.h"
#include "platform/text/TextStyle.h"

namespace pw::text {

struct TextBitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // RGBA, straight alpha, top row first, width * 4 bytes a row
};

class TextRenderer {
 public:
  explicit TextRenderer(FontLibrary& fonts) : fonts_(fonts) {}

  // Glyphs in `color`; colour emoji keep their own colours. Ink outside the layout's box is
  // clipped.
  TextBitmap Render(const TextLayout& layout, Rgba color);

 private:
  FontLibrary& fonts_;
};

}  // namespace pw::text
