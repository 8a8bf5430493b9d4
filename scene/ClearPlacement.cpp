#include "scene/ClearPlacement.h"

#include <cmath>
#include <optional>

namespace pennywhim {
namespace {

pw::RectF Moved(const pw::RectF& r, pw::Vec2 by) { return {r.x + by.x, r.y + by.y, r.w, r.h}; }

bool Overlap(const pw::RectF& a, const pw::RectF& b) {
  return a.x < b.right() && b.x < a.right() && a.y < b.top() && b.y < a.top();
}

bool Within(const pw::RectF& inner, const pw::RectF& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() &&
         inner.top() <= outer.top();
}

// The shortest move clear of all `covers` that keeps `thing` on the stage; none when no move is.
std::optional<pw::Vec2> ShortestClearMove(const pw::RectF& thing,
                                          const std::vector<pw::RectF>& covers,
                                          const pw::RectF& stage, float margin) {
  auto clear = [&](pw::Vec2 by) {
    const pw::RectF r = Moved(thing, by);
    // Where the catalogue puts a thing is its own business; a move never takes it off the stage.
    if ((by.x != 0 || by.y != 0) && !Within(r, stage)) return false;
    for (const pw::RectF& c : covers)
      if (Overlap(r, c)) return false;
    return true;
  };
  if (clear({0, 0})) return pw::Vec2{0, 0};
  // Each cover can be left by any of its four sides; a thing under two covers (the panel and the
  // bar at a corner) may need one move along each axis.
  std::vector<float> xs{0}, ys{0};
  for (const pw::RectF& c : covers) {
    xs.push_back(c.x - margin - thing.right());
    xs.push_back(c.right() + margin - thing.x);
    ys.push_back(c.y - margin - thing.top());
    ys.push_back(c.top() + margin - thing.y);
  }
  std::optional<pw::Vec2> best;
  for (float dx : xs) {
    for (float dy : ys) {
      const pw::Vec2 by{dx, dy};
      if (!clear(by)) continue;
      if (!best || std::hypot(by.x, by.y) < std::hypot(best->x, best->y)) best = by;
    }
  }
  return best;
}

}  // namespace

pw::Vec2 MoveClearOf(const pw::RectF& thing, const std::vector<pw::RectF>& covers,
                     const pw::RectF& stage, float margin, const std::vector<pw::RectF>& above) {
  if (!above.empty() && above.size() <= kMostAboveConsidered) {
    std::vector<pw::RectF> all = covers;
    all.insert(all.end(), above.begin(), above.end());
    if (auto move = ShortestClearMove(thing, all, stage, margin)) return *move;
  }
  return ShortestClearMove(thing, covers, stage, margin).value_or(pw::Vec2{0, 0});
}

}  // namespace pennywhim
