#pragma once
// Turns a string into pixels. The Text component asks for one bitmap per change of its request;
// a fuller text engine can replace the basic one behind this interface.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/core/Color.h"
#include "platform/image/Bitmap.h"

namespace pw {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextRequest {
  std::string utf8;
  float font_size = 40;  // pixels of the bitmap
  Color color = Color::Black();
  HAlign h_align = HAlign::Center;
  VAlign v_align = VAlign::Middle;
  int box_width = 0;  // pixels; the bitmap has this size
  int box_height = 0;
  bool wrap = true;
  int language = 0;  // the app's language index: chooses fonts (the CJK face) for this text
  // Best fit: the largest size from font_size down to min_font_size at which the text fits.
  bool best_fit = false;
  float min_font_size = 0;
  bool operator==(const TextRequest&) const = default;
};

// How a request lays out: the size used and whether the text fits its box whole.
struct TextFit {
  float font_size = 0;
  bool fits = true;
  int lines = 0;
  // Every line inside the box, though a word too long for a line may be broken (`fits` is then
  // false): the text never leaves its box.
  bool inside = true;
};

class TextRasterizer {
 public:
  virtual ~TextRasterizer() = default;
  // An RGBA bitmap of box_width x box_height with the text placed by the alignment, straight alpha.
  virtual Result<Bitmap> Rasterize(const TextRequest& request) = 0;

  // Where a caret stands at each cluster boundary of the request's text, in the bitmap's pixels
  // (top-left origin, y down), for text fields. None when the rasteriser cannot tell.
  struct CaretStop {
    std::size_t offset = 0;  // byte offset into the text
    float x = 0, top = 0, bottom = 0;
    int line = 0;
  };
  virtual std::optional<std::vector<CaretStop>> Carets(const TextRequest& request) {
    return std::nullopt;
  }

  // Lays the request out without drawing it. None when the rasteriser cannot tell.
  virtual std::optional<TextFit> Fit(const TextRequest& request) { return std::nullopt; }

  // Only `language` is shown from now on: faces and caches that served others may go.
  virtual void ReleaseLanguagesOtherThan(int language) {}

  // Fonts may have arrived under the resource root since the start (the web build fetches the big
  // ones when they are first needed): the rasteriser may look for them again. True when it found
  // some, and texts drawn before may look different now.
  virtual bool FindArrivedFonts() { return false; }
};

}  // namespace pw
