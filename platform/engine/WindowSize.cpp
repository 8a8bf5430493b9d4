#include "platform/engine/WindowSize.h"

#include <algorithm>
#include <cmath>

namespace pw {
namespace {

// The largest size in the canvas's proportion within `w` x `h` and within the room.
WindowRect Fit(int w, int h, const WindowRect& usable, const WindowFit& fit) {
  const double aspect = static_cast<double>(fit.canvas_width) / fit.canvas_height;
  const double room_w = std::max(1, usable.width - fit.frame_width);
  const double room_h = std::max(1, usable.height - fit.frame_height);
  double height = std::min<double>(h, room_h);
  double width = std::min<double>(w, room_w);
  // Keep the proportion by shrinking whichever side is too long for it.
  if (width / height > aspect) {
    width = height * aspect;
  } else {
    height = width / aspect;
  }
  WindowRect r;
  r.width = std::max(1, static_cast<int>(std::floor(width)));
  r.height = std::max(1, static_cast<int>(std::floor(height)));
  return r;
}

}  // namespace

WindowRect FirstWindowRect(const WindowRect& usable, const WindowFit& fit) {
  WindowRect r = Fit(fit.wanted_width, fit.wanted_height, usable, fit);
  r.x = usable.x + (usable.width - r.width) / 2;
  // The title bar sits above the window: centre the window with its frame, not the window alone.
  r.y = usable.y + std::max(0, (usable.height - r.height - fit.frame_height) / 2) +
        std::min(fit.frame_height, std::max(0, usable.height - r.height));
  return r;
}

WindowRect MinimumWindowSize(const WindowRect& usable, const WindowFit& fit) {
  const WindowRect first = Fit(fit.wanted_width, fit.wanted_height, usable, fit);
  WindowRect r = Fit(fit.min_width, fit.min_height, usable, fit);
  r.width = std::min(r.width, first.width);
  r.height = std::min(r.height, first.height);
  return r;
}

}  // namespace pw
