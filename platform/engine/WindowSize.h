#pragma once
// The size and place of the first window: as large as asked, but never larger than the part of the
// display the desktop leaves to windows (less room for the title bar and frame), and always in the
// canvas's proportion, so no control of the portrait layout ends up off-screen. The smallest size
// a user may drag the window to follows the same rule.

namespace pw {

struct WindowRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const WindowRect&) const = default;
};

struct WindowFit {
  int wanted_width = 540;  // the window asked for, pixels
  int wanted_height = 960;
  int canvas_width = 1080;  // the proportion to keep
  int canvas_height = 1920;
  int frame_width = 16;  // room the window manager's frame takes outside the window
  int frame_height = 48;
  int min_width = 270;  // smallest window (before fitting the display)
  int min_height = 480;
};

// `usable`: the display's usable area (x, y, width, height). The window is centred in it.
WindowRect FirstWindowRect(const WindowRect& usable, const WindowFit& fit = {});
// The minimum size, never larger than the first window.
WindowRect MinimumWindowSize(const WindowRect& usable, const WindowFit& fit = {});

}  // namespace pw
