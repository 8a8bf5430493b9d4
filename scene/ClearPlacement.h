#pragma once
// Where a newly placed thing goes so the child sees it whole: the picker panel open beside the
// stage and the category bar would otherwise cover it half. The thing keeps its catalogue place
// when nothing covers it; otherwise it moves the shortest way out from under the covers while
// staying on the stage.

#include <vector>

#include "platform/core/Geometry.h"

namespace pennywhim {

// The move (canvas units) that takes `thing` clear of every rectangle of `covers`, `margin`
// away from them, inside `stage`; zero when it is clear already or no such move exists (a thing
// larger than every free part stays where it is).
pw::Vec2 MoveClearOf(const pw::RectF& thing, const std::vector<pw::RectF>& covers,
                     const pw::RectF& stage, float margin);

}  // namespace pennywhim
