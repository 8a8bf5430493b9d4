// gif-bench-scene: writes the benchmark's frame sequence as PNG files.
//   gif-bench-scene WIDTH HEIGHT FRAMES OUTPUT_DIR [calm|busy]  -> OUTPUT_DIR/frame_000.png ...
// (busy: every sticker moves, all over the picture).

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/image/PngCodec.h"
#include "tests/gif/support/SyntheticScene.h"

namespace {

bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width,
              int height) {
  pw::Bitmap bitmap(width, height);
  bitmap.data() = rgba;
  return pw::PngCodec::EncodeFile(bitmap, path).ok();
}

}  // namespace

int main(int argc, char** argv) {
  // A sixth argument names the motion and its absence means calm; any other word falls through to
  // the usage message.
  const std::string kind = argc == 6 ? argv[5] : "calm";
  if ((argc != 5 && argc != 6) || (kind != "calm" && kind != "busy")) {
    std::fprintf(stderr, "usage: gif-bench-scene WIDTH HEIGHT FRAMES OUTPUT_DIR [calm|busy]\n");
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]), frames = std::atoi(argv[3]);
  const std::string dir = argv[4];
  const pw::testing::SyntheticScene scene(width, height, frames, 7,
                                          kind == "busy"
                                              ? pw::testing::SyntheticScene::Motion::kBusy
                                              : pw::testing::SyntheticScene::Motion::kCalm);
  std::vector<std::thread> workers;
  bool ok = true;
  const int threads = 6;
  // Worker t draws frames t, t + 6, t + 12 and so on, so no two workers write the same file. With
  // 40 frames, workers 0 to 3 draw seven each and workers 4 and 5 draw six.
  for (int t = 0; t < threads; ++t) {
    // t is copied because the loop goes on changing it; the scene and the directory are shared by
    // reference and outlive the workers, which are joined below.
    workers.emplace_back([&, t] {
      std::vector<std::uint8_t> rgba;
      for (int f = t; f < frames; f += threads) {
        scene.Render(f, rgba);
        char name[32];
        // The slash is part of the name, so the directory is given without one. Three digits keep
        // the names in frame order up to 999.
        std::snprintf(name, sizeof(name), "/frame_%03d.png", f);
        if (!WritePng(dir + name, rgba, width, height)) ok = false;
      }
    });
  }
  // Destroying a thread that is still joinable would terminate the program.
  for (auto& w : workers) w.join();
  return ok ? 0 : 1;
}
