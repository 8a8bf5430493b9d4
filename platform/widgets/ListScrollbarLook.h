#pragma once
// The one look of a list's scroll bar, so every list a child scrolls (the language list, the movie
// editor's frames) shows the same bar: a faint track and a solid handle, plain rectangles of one
// colour, the handle never shorter than a finger can find.

#include "platform/core/Color.h"

namespace pw {

class Scrollbar;

inline constexpr Color kListScrollbarColor{0.42f, 0.37f, 0.53f, 0.85f};
// The track's opacity as a share of the handle's.
inline constexpr float kListScrollbarTrackShare = 0.25f;

// Makes the bar's node and its handle plain rectangles of that look (their images added when
// missing, any sprite dropped: a picture stretched along a bar reads as something else) and keeps
// the handle at least `min_handle_length` canvas units long.
void ApplyListScrollbarLook(Scrollbar& bar, float min_handle_length,
                            Color colour = kListScrollbarColor);

}  // namespace pw
