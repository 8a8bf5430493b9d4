#pragma once
// Recording settings. The scene screen uses: auto aspect on, the screen's width and height,
// 4 s at 10 frames per second, repeat 1, quality 15.

#include <filesystem>

namespace pw {

// The encoder threads for a wanted count: the count itself when above 0, else the cores up to four
// (the recorder's choice, and pennywhim-gifenc's default).
int EncoderThreads(int wanted);

struct GifSettings {
  // On: the height follows the width and the camera's proportions; off: width x height as given.
  bool auto_aspect = true;
  int width = 0;   // 0: the camera's width
  int height = 0;  // 0: the camera's height (or the proportional one)
  float duration = 4.0f;
  int frames_per_second = 10;
  // 1 or more: the GIF loops forever (NETSCAPE2.0 block, count 0); 0 or less: it plays once.
  int repeat = 1;
  // 1 (best) .. 30 (fastest): palette refinement passes, see GifEncoder::PaletteRefinePasses.
  int quality = 15;
  // Encoder threads; 0 picks up to four.
  int threads = 0;
  // Error diffusion strength on changed pixels (0..1); moderate keeps noise, and size, down.
  float dither = 0.5f;
  // Where GIF files are written; empty: the system's temporary folder.
  std::filesystem::path folder;
};

}  // namespace pw
