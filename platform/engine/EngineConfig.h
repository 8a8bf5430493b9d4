#pragma once

#include <filesystem>
#include <string>

namespace pw {

struct EngineConfig {
  // Headless: no window; the software renderer draws into memory (tests, screenshots).
  bool headless = false;
  // Window (or headless surface) size in pixels; a window is made smaller, in the same
  // proportion, where the display's usable area has no room for it (WindowSize.h).
  int width = 540;
  int height = 960;
  std::string title = "Pennywhim";
  // PNG under the resource root shown as the window's icon ("" or missing: the system's).
  std::string icon;
  std::filesystem::path resource_root;
  bool vsync = true;
  int target_frame_rate = 60;  // 0: as fast as possible
  // > 0: every frame advances the clocks by exactly this many seconds (tests, headless runs).
  double fixed_step = 0;
  // With a fixed step, true holds every step to its share of the wall clock (FrameClock paced).
  bool paced_fixed_step = false;
  // With a fixed step, false draws a frame only when asked (RequestRedraw) or read
  // (RenderAndRead): headless tests that never look at most frames skip the software renderer.
  bool draw_fixed_frames = true;
};

}  // namespace pw
