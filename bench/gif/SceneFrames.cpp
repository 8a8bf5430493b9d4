// gif-bench-scene: writes the benchmark's frame sequence as PNG files.
//   gif-bench-scene WIDTH HEIGHT FRAMES OUTPUT_DIR   -> OUTPUT_DIR/frame_000.png ...

#include <spng.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/gif/support/SyntheticScene.h"

namespace {

bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width,
              int height) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  spng_set_png_file(ctx, file);
  spng_ihdr ihdr{};
  ihdr.width = static_cast<std::uint32_t>(width);
  ihdr.height = static_cast<std::uint32_t>(height);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  spng_set_ihdr(ctx, &ihdr);
  // None, sub and up only: the files come out no larger than with every filter (flat art), and
  // both encoders under test spend their time on GIF work rather than on Paeth unfiltering.
  spng_set_option(ctx, SPNG_FILTER_CHOICE,
                  SPNG_FILTER_CHOICE_NONE | SPNG_FILTER_CHOICE_SUB | SPNG_FILTER_CHOICE_UP);
  const int rc =
      spng_encode_image(ctx, rgba.data(), rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  spng_ctx_free(ctx);
  std::fclose(file);
  return rc == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: gif-bench-scene WIDTH HEIGHT FRAMES OUTPUT_DIR\n");
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]), frames = std::atoi(argv[3]);
  const std::string dir = argv[4];
  const pw::testing::SyntheticScene scene(width, height, frames);
  std::vector<std::thread> workers;
  bool ok = true;
  const int threads = 6;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      std::vector<std::uint8_t> rgba;
      for (int f = t; f < frames; f += threads) {
        scene.Render(f, rgba);
        char name[32];
        std::snprintf(name, sizeof(name), "/frame_%03d.png", f);
        if (!WritePng(dir + name, rgba, width, height)) ok = false;
      }
    });
  }
  for (auto& w : workers) w.join();
  return ok ? 0 : 1;
}
