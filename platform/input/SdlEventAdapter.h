#pragma once
// The one place SDL events become engine events. Mouse presses are pointer 0 (the touch
// emulation's synthetic mouse events are dropped, touches arrive as fingers 1, 2, ...). Escape and
// the Android back key are Key::Back.

#include <optional>

#include "platform/input/InputEvent.h"

union SDL_Event;

namespace pw {

class SdlEventAdapter {
 public:
  // `pixel_scale`: renderer pixels per window coordinate (HiDPI); `output_*`: renderer size,
  // for touches, which SDL reports as fractions.
  static std::optional<InputEvent> Translate(const SDL_Event& event, float pixel_scale_x,
                                             float pixel_scale_y, int output_width,
                                             int output_height);
};

}  // namespace pw
