// What loading one scene may cost in memory now that a stage holds at most kStagePixelBudget of
// avatar pixels: the busiest records the stage still takes (twenty avatars together at the budget,
// and four at the largest capture) against the records it refuses (the probe's twenty 4096 x 4096
// pictures, and twenty just past the budget). Each case runs in a process of its own on the real
// scene screen (1080 x 1920, software renderer) and prints the peak resident memory of the load
// over what the screen held before it, the time, and how many avatars were placed.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench/BenchSupport.h"
#include "bench/scene/BusyStage.h"
#include "bench/scene/SceneScreenRun.h"
#include "records/StagePictures.h"
#include "scene/StageRebuild.h"

namespace {

using namespace pennywhim;

double StatusMb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
  }
  return 0;
}

// The peak resident size starts again from what is resident now.
void ResetPeak() {
  const int fd = ::open("/proc/self/clear_refs", O_WRONLY);
  if (fd < 0) return;
  (void)!::write(fd, "5", 1);
  ::close(fd);
}

// A picture a drawing could be: bands of colour with an opaque figure on a clear ground, so the
// PNG is small (as in the probe's records) while the pixels are many.
std::string Picture(int width, int height) {
  pw::Bitmap bitmap(width, height, pw::PixelFormat::Rgba8);
  auto& d = bitmap.data();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &d[(static_cast<std::size_t>(y) * width + x) * 4];
      const bool inside = x > width / 8 && x < width - width / 8 && y > height / 10;
      p[0] = static_cast<std::uint8_t>(40 + (y * 7 / height) * 30);
      p[1] = 120;
      p[2] = static_cast<std::uint8_t>(200 - (x * 5 / width) * 20);
      p[3] = inside ? 255 : 0;
    }
  }
  return bench::RecordPng(bitmap);
}

struct Case {
  const char* name;
  int avatars, width, height;
};

void Run(const Case& c) {
  auto run = bench::StartSceneScreen("bench_stage_picture_budget", 1080, 1920);
  SSaveData record = bench::FullRecord(*run->sc->Stage());
  const std::string picture = Picture(c.width, c.height);
  record.iCountAvatar = c.avatars;
  for (int i = 0; i < c.avatars; ++i) record.SAvatarImage[i] = picture;
  const double record_kb = static_cast<double>(picture.size()) * c.avatars * 3 / 4 / 1024;
  run->harness->RunFrames(2);
  const double before = StatusMb("VmRSS");
  ResetPeak();
  const auto start = std::chrono::steady_clock::now();
  const RebuildReport report = run->sc->LoadScene(record);
  run->harness->RunFrames(1);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const double peak = StatusMb("VmHWM");
  std::printf("%-44s %8.0f KB of PNG  %6.1f Mpx  placed %2d  peak +%7.1f MB (%7.1f MB)  %7.1f ms\n",
              c.name, record_kb, static_cast<double>(c.width) * c.height * c.avatars / 1e6,
              report.built[kKindAvatar], peak - before, peak, ms);
  std::fflush(stdout);
}

}  // namespace

int main() {
  std::printf("scene load against the stage's picture budget (%.1f Mpx; largest capture %d x %d)\n",
              static_cast<double>(kStagePixelBudget) / 1e6, kMaxAvatarPicture.width,
              kMaxAvatarPicture.height);
  const Case cases[] = {
      {"allowed: 20 avatars of 1080 x 1536 (budget)", 20, 1080, 1536},
      {"allowed: 4 avatars of 2160 x 3840 (budget)", 4, 2160, 3840},
      {"refused: 20 avatars of 1080 x 1600", 20, 1080, 1600},
      {"refused: 20 avatars of 4096 x 4096", 20, 4096, 4096},
  };
  std::fflush(stdout);
  for (const Case& c : cases) {
    const pid_t child = ::fork();
    if (child == 0) {
      Run(c);
      std::_Exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::printf("%-44s failed\n", c.name);
      return 1;
    }
  }
  return 0;
}
