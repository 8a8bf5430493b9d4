#pragma once

#include <filesystem>
#include <string>

namespace pw {

struct EngineConfig {
  // Headless: no window; the software renderer draws into memory (tests, screenshots).
  bool headless = false;
  int width = 540;  // window (or headless surface) size in pixels
  int height = 960;
  std::string title = "Pennywhim";
  std::filesystem::path resource_root;
  bool vsync = true;
  int target_frame_rate = 60;  // 0: as fast as possible
  // > 0: every frame advances the clocks by exactly this many seconds (tests, headless runs).
  double fixed_step = 0;
};

}  // namespace pw
