#pragma once
// Turns a finished GifFrameStore into a GIF89a file; GIF_FORMAT.md beside this file describes
// the file and how the recorder's settings map onto the encoder's choices.
//
// Work is cut into bands of rows of each frame's changed rectangle; every band is mapped to the
// palette with error diffusion and compressed as its own LZW chunk, so bands of all frames run on
// the threads at once and the big first frame is shared out as well. Why the mapping loop and
// the nearest-colour lookup are laid out as they are: GIF_FORMAT.md, "Where the encoder's time
// goes".

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/base/Result.h"
#include "platform/gif/GifFrameStore.h"
#include "platform/gif/GifPalette.h"

namespace pw {

class GifFileWriter;

struct GifEncodeOptions {
  double frames_per_second = 10;
  // Hundredths of a second per frame, when frames last different times (a held picture is one
  // frame with a long delay); frames past its end, or all when empty, follow the rate.
  std::vector<int> delays;
  // 1 or more: loop forever; 0 or less: play once (no loop block).
  int repeat = 1;
  // 1 (best) .. 30 (fastest); picks the palette refinement effort, see PaletteRefinePasses.
  int quality = 15;
  // Error diffusion strength, 0 (none: plain nearest colour) .. 1 (full Floyd-Steinberg).
  float dither = 0.5f;
  int threads = 1;
};

class GifEncoder {
 public:
  // Called with 0..1 as bands finish; serialised and never decreasing. The encoder reports at
  // most 0.99: the caller reports 1 once the file is in place.
  using Progress = std::function<void(double)>;

  // k-means passes after the palette split: quality 1..5 -> 6, 6..10 -> 5, 11..15 -> 4,
  // 16..20 -> 3, 21..25 -> 2, 26 and above -> 1 (below 1 counts as 1).
  static int PaletteRefinePasses(int quality);

  static GifPalette BuildPalette(const GifFrameStore& store, int quality);

  // Delay of frame `index` in hundredths of a second; rounding is carried so the total stays
  // true for rates that do not divide 100.
  static int FrameDelay(int index, double frames_per_second);

  // Writes the GIF through `writer` (opened by the caller, committed by the caller). Stops early
  // with an error when `cancel` becomes true.
  static Status Write(const GifFrameStore& store, const GifPalette& palette,
                      const GifEncodeOptions& options, GifFileWriter& writer,
                      const std::atomic<bool>* cancel, const Progress& progress);

  // Palette, write and commit in one call, for the command-line tool and tests.
  static Status EncodeFile(GifFrameStore& store, const GifEncodeOptions& options,
                           const std::filesystem::path& path, const Progress& progress = {});
};

}  // namespace pw
