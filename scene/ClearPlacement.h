#pragma once
// Where a newly placed thing goes so the child sees it whole: the picker panel open beside the
// stage and the category bar would otherwise cover it half, and things of the kinds drawn above
// it (a sticker over a new bubble) would hide it. The thing keeps its catalogue place when
// nothing covers it; otherwise it moves the shortest way out from under the covers while staying
// on the stage.

#include <cstddef>
#include <vector>

#include "platform/core/Geometry.h"

namespace pennywhim {

// The move (canvas units) that takes `thing` clear of every rectangle of `covers`, `margin`
// away from them, inside `stage`; zero when it is clear already or no such move exists (a thing
// larger than every free part stays where it is). A move clear of `above` too (things drawn over
// it) is preferred; where none exists, `above` is given up and only `covers` count. Past
// kMostAboveConsidered things above, they are not looked at: the search grows with the cube of
// the rectangles and a stage that full has no free room anyway.
inline constexpr size_t kMostAboveConsidered = 48;
pw::Vec2 MoveClearOf(const pw::RectF& thing, const std::vector<pw::RectF>& covers,
                     const pw::RectF& stage, float margin,
                     const std::vector<pw::RectF>& above = {});

}  // namespace pennywhim
