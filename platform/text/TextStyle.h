#pragma once
// How a text is to be laid out and drawn. Sizes are in pixels of the bitmap the text is drawn
// into; callers convert from canvas units with their canvas scale.

#include <cstdint>

namespace pw::text {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

enum class HorizontalAlign : uint8_t { kLeft, kCenter, kRight };
enum class VerticalAlign : uint8_t { kTop, kMiddle, kBottom };

struct TextStyle {
  int language = 0;  // app language index: chooses the font order and the CJK face
  float size = 32;   // pixels per em
  Rgba color;
  HorizontalAlign horizontal = HorizontalAlign::kLeft;
  VerticalAlign vertical = VerticalAlign::kTop;
  bool wrap = true;           // break lines to the box width
  float line_spacing = 1.0f;  // multiple of each line's natural height
  bool best_fit = false;      // use the largest whole size in min..max that fits the box
  float min_size = 10;
  float max_size = 40;

  bool operator==(const TextStyle&) const = default;
};

// The area the text is laid out in, pixels. A dimension of 0 or less grows with the text
// (a width of 0 also means no wrapping).
struct TextBox {
  int width = 0;
  int height = 0;
  bool operator==(const TextBox&) const = default;
};

}  // namespace pw::text
