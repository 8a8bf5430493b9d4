// gif-bench-psnr: decodes a GIF (giflib), plays it out and compares each frame with its source.
//   gif-bench-psnr [--dump N out.png] out.gif frame_000.png frame_001.png ...
// Prints: frames, delays, loops, mean PSNR (dB), worst frame PSNR.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/image/PngCodec.h"
#include "tests/gif/support/GifComposite.h"

namespace {

// Whatever pixel format the PNG decodes to, the caller gets Rgba8, four bytes per pixel. On
// failure rgba keeps its former contents, so the result has to be checked before use.
bool ReadPng(const std::string& path, std::vector<std::uint8_t>& rgba) {
  auto bitmap = pw::PngCodec::DecodeFile(path);
  if (!bitmap) return false;
  rgba = bitmap->Converted(pw::PixelFormat::Rgba8).data();
  return true;
}

// The assignment replaces the bitmap's pixels whole, so rgb must already have the layout of a
// width x height Rgb8 bitmap, three bytes per pixel.
bool WriteRgbPng(const std::string& path, const std::vector<std::uint8_t>& rgb, int width,
                 int height) {
  pw::Bitmap bitmap(width, height, pw::PixelFormat::Rgb8);
  bitmap.data() = rgb;
  return pw::PngCodec::EncodeFile(bitmap, path).ok();
}

}  // namespace

int main(int argc, char** argv) {
  int dump_frame = -1;
  std::string dump_path;
  // Dropping three arguments puts the GIF at argv[1] and the sources from argv[2] in both forms:
  // "--dump 5 out.png a.gif f0.png" goes from argc 6 to 3.
  if (argc > 3 && std::string(argv[1]) == "--dump") {
    dump_frame = std::atoi(argv[2]);
    dump_path = argv[3];
    argv += 3;
    argc -= 3;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: gif-bench-psnr out.gif frame.png...\n");
    return 2;
  }
  const pw::testing::DecodedGif gif = pw::testing::DecodeGif(argv[1]);
  if (!gif.error.empty()) {
    std::fprintf(stderr, "gif-bench-psnr: %s: %s\n", argv[1], gif.error.c_str());
    return 1;
  }
  // Runs before the count check below, so a frame can be looked at even when the GIF has the wrong
  // number of them. The default of -1 and an N past the last frame dump nothing.
  if (dump_frame >= 0 && dump_frame < static_cast<int>(gif.frames.size()))
    WriteRgbPng(dump_path, gif.frames[dump_frame], gif.width, gif.height);
  const int sources = argc - 2;
  // Frames and sources are paired by position, so the counts must match. The usage check has left
  // at least one source, which keeps the mean's division by sources from being by zero.
  if (static_cast<int>(gif.frames.size()) != sources) {
    std::fprintf(stderr, "gif-bench-psnr: %zu frames in the GIF, %d sources\n", gif.frames.size(),
                 sources);
    return 1;
  }
  double sum = 0, worst = 1e9;
  std::vector<std::uint8_t> rgba;
  for (int i = 0; i < sources; ++i) {
    if (!ReadPng(argv[i + 2], rgba)) {
      std::fprintf(stderr, "gif-bench-psnr: cannot read %s\n", argv[i + 2]);
      return 1;
    }
    const double psnr = pw::testing::Psnr(gif.frames[i], rgba);
    sum += psnr;
    worst = std::min(worst, psnr);
  }
  // GIF delays are in hundredths of a second: 40 frames of 10 add up to 400, printed as 4.00 s.
  int total_delay = 0;
  for (int d : gif.delays) total_delay += d;
  std::printf("frames %zu  duration %.2f s  loops %s  mean_psnr %.2f  worst_psnr %.2f\n",
              gif.frames.size(), total_delay / 100.0, gif.loops ? "yes" : "no", sum / sources,
              worst);
  return 0;
}
