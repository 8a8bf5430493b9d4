/*
 * Answers caret, tap and selection queries from the lines and caret stops that the layout engine
 * filled in. Offsets are mapped to a line first and then to an x by walking that line's stops;
 * HitTest goes the other way, from y to a line and from x to the nearest stop. Nothing here
 * changes the layout.
 */
#include "platform/text/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace pw::text {

int TextLayout::LineOf(size_t offset) const {
  if (lines_.empty()) return 0;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const size_t next_begin = i + 1 < lines_.size() ? lines_[i + 1].begin : text_.size() + 1;
    if (offset < next_begin) return static_cast<int>(i);
  }
  return static_cast<int>(lines_.size()) - 1;
}

float TextLayout::XOnLine(int line, size_t offset) const {
  float x = lines_[line].x;
  for (const CaretStop& stop : stops_) {
    if (stop.line != line) continue;
    // Relies on the stops of a line being sorted by offset; the last one not past the offset wins.
    if (stop.offset > offset) break;
    x = stop.x;
  }
  return x;
}

std::vector<TextRect> TextLayout::SelectionBoxes(size_t from, size_t to) const {
  std::vector<TextRect> boxes;
  if (from > to) std::swap(from, to);
  for (size_t i = 0; i < lines_.size(); ++i) {
    const LineBox& line = lines_[i];
    const size_t begin = std::max(from, line.begin);
    const size_t end = std::min(to, line.end);
    if (begin > end || (begin == end && !(from <= line.begin && to > line.end))) continue;
    const float x0 = XOnLine(static_cast<int>(i), begin);
    const float x1 = XOnLine(static_cast<int>(i), end);
    boxes.push_back({x0, line.top, x1 - x0, line.height});
  }
  return boxes;
}

CaretInfo TextLayout::CaretAt(size_t offset) const {
  CaretInfo caret;
  if (lines_.empty()) return caret;
  offset = std::min(offset, text_.size());
  const int line = LineOf(offset);
  const LineBox& box = lines_[line];
  caret.line = line;
  caret.top = box.top;
  caret.bottom = box.top + box.height;
  caret.x = XOnLine(line, offset);
  return caret;
}

size_t TextLayout::HitTest(float x, float y) const {
  if (lines_.empty()) return 0;
  int line = static_cast<int>(lines_.size()) - 1;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (y < lines_[i].top + lines_[i].height) {
      line = static_cast<int>(i);
      break;
    }
  }
  // A soft-wrapped line's end offset belongs to the next line; it is no target on this one.
  const bool soft_end =
      line + 1 < static_cast<int>(lines_.size()) && lines_[line + 1].begin == lines_[line].end;
  size_t best = lines_[line].begin;
  float best_distance = INFINITY;
  for (const CaretStop& stop : stops_) {
    if (stop.line != line) continue;
    // An empty line keeps its stop, since there the end is also the beginning.
    if (soft_end && stop.offset == lines_[line].end && stop.offset != lines_[line].begin) continue;
    const float distance = std::fabs(stop.x - x);
    if (distance < best_distance) {
      best_distance = distance;
      best = stop.offset;
    }
  }
  return best;
}

}  // namespace pw::text
