#pragma once
// The result of laying out a text: lines, runs of one font each, and caret stops. Coordinates
// are pixels in the text's bitmap, origin at its top-left corner, y down. Byte offsets refer
// to text(), which is the input with ill-formed UTF-8 replaced (identical for valid input).

#include <cstddef>
#include <string>
#include <vector>

#include "platform/text/UnicodeData.h"

namespace pw::text {

struct LineBox {
  size_t begin = 0;  // first byte of the line
  size_t end = 0;    // end of its text, without the line break characters
  float x = 0;       // left edge of its text after alignment
  float width = 0;   // without trailing spaces
  float top = 0;
  float height = 0;
  float baseline = 0;  // y of the baseline
};

struct GlyphRun {
  size_t begin = 0;  // bytes [begin, end) of text(), one face, one script, one line
  size_t end = 0;
  int face = -1;
  int pixel_size = 0;
  Script script = Script::kCommon;
  int line = 0;
  float x = 0;  // pen position at the run start
  float width = 0;
  float baseline = 0;
  bool blank = false;  // only spaces: nothing to draw
};

struct TextRect {
  float x = 0, y = 0, width = 0, height = 0;
};

struct CaretInfo {
  float x = 0;
  float top = 0;
  float bottom = 0;
  int line = 0;
};

class TextLayout {
 public:
  const std::string& text() const { return text_; }
  int width() const { return width_; }  // bitmap size: the box, or the text where it grows
  int height() const { return height_; }
  float content_width() const { return content_width_; }
  float content_height() const { return content_height_; }
  int pixel_size() const { return pixel_size_; }  // the size used (after best fit)
  bool fits() const { return fits_; }             // the text fits the box without breaking a word
  // Every line lies inside the box, a word too long for a line broken where it had to be: what a
  // text field that must stay in its box may hold.
  bool inside() const { return inside_; }
  // Clusters drawn with a face that lacks one of their characters (tofu boxes).
  int missing_glyphs() const { return missing_glyphs_; }

  const std::vector<LineBox>& lines() const { return lines_; }
  const std::vector<GlyphRun>& runs() const { return runs_; }

  // Where the caret goes for a byte offset (snapped back to a cluster boundary). An offset at a
  // soft line break is shown at the start of the next line.
  CaretInfo CaretAt(size_t offset) const;
  // The cluster boundary nearest to a point, for taps and drags; points outside the text clamp
  // to the nearest line.
  size_t HitTest(float x, float y) const;
  int LineOf(size_t offset) const;
  // One rectangle per line for the selection [from, to), for drawing its highlight.
  std::vector<TextRect> SelectionBoxes(size_t from, size_t to) const;

  struct CaretStop {
    size_t offset;
    float x;
    int line;
  };
  const std::vector<CaretStop>& caret_stops() const { return stops_; }

 private:
  friend class LayoutEngine;
  float XOnLine(int line, size_t offset) const;
  std::string text_;
  int width_ = 0, height_ = 0;
  float content_width_ = 0, content_height_ = 0;
  int pixel_size_ = 0;
  bool fits_ = true;
  bool inside_ = true;
  int missing_glyphs_ = 0;
  std::vector<LineBox> lines_;
  std::vector<GlyphRun> runs_;
  std::vector<CaretStop> stops_;  // by line, then by offset
};

}  // namespace pw::text
