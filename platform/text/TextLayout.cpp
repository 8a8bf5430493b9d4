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

CaretInfo TextLayout::CaretAt(size_t offset) const {
  CaretInfo caret;
  if (lines_.empty()) return caret;
  offset = std::min(offset, text_.size());
  const int line = LineOf(offset);
  const LineBox& box = lines_[line];
  caret.line = line;
  caret.top = box.top;
  caret.bottom = box.top + box.height;
  caret.x = box.x;
  // The last stop at or before the offset on that line.
  for (const CaretStop& stop : stops_) {
    if (stop.line != line) continue;
    if (stop.offset > offset) break;
    caret.x = stop.x;
  }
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
