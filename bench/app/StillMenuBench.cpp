// What the app costs when nobody touches it, and what touring the languages leaves in memory.
//   bench_still_menu [--seconds S] [--window]
// Prints the CPU share of one core the still main menu takes (process time over wall time, on
// real time as the app runs; the same menu forced to draw every frame beside it), and the resident
// memory after the first language's menu and after the menu and review window in all 14. With
// --window it opens a real window (under a display, e.g. xvfb-run); headless otherwise.

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "app/AppShell.h"
#include "app/MenuController.h"
#include "app/Singleton.h"
#include "composition/WorkScreens.h"
#include "platform/core/Node.h"
#include "platform/engine/Engine.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

struct Share {
  double cpu_percent;
  double frames_per_second_drawn;
};

// Runs the loop for `seconds` of wall time; `always_draw` forces every frame to be drawn.
Share Measure(pw::Engine& engine, double seconds, bool always_draw) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const double cpu0 = CpuSeconds();
  const auto drawn0 = engine.frames_drawn();
  while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
    if (always_draw) engine.RequestRedraw();
    engine.RunFrame();
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  return {100.0 * (CpuSeconds() - cpu0) / wall,
          static_cast<double>(engine.frames_drawn() - drawn0) / wall};
}

void RunFor(pw::Engine& engine, int frames) {
  for (int i = 0; i < frames; ++i) {
    engine.RequestRedraw();
    engine.RunFrame();
  }
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 5;
  bool window = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (!std::strcmp(argv[i], "--window")) {
      window = true;
    } else {
      std::fprintf(stderr, "usage: bench_still_menu [--seconds S] [--window]\n");
      return 2;
    }
  }
  pw::EngineConfig config;
  config.headless = !window;
  config.resource_root = PW_RESOURCE_DIR;
  auto created = pw::Engine::Create(config);
  if (!created) {
    std::fprintf(stderr, "bench_still_menu: %s\n", created.error().message.c_str());
    return 1;
  }
  pw::Engine& engine = **created;
  pennywhim::AppShellOptions options;
  options.open_audio_device = false;
  options.register_work_screens = pennywhim::InstallWorkScreens;
  options.open_url = [](std::string_view) {};
  options.quit = [] {};
  auto shell = pennywhim::AppShell::Install(engine, options);
  if (!shell) {
    std::fprintf(stderr, "bench_still_menu: %s\n", shell.error().message.c_str());
    return 1;
  }
  pennywhim::Singleton& state = *(*shell)->singleton();
  state.SetLanguage(0);
  if (auto st = engine.screens().LoadNow("02.Main"); !st) {
    std::fprintf(stderr, "bench_still_menu: %s\n", st.error().message.c_str());
    return 1;
  }
  RunFor(engine, 30);  // the menu settles

  const Share idle = Measure(engine, seconds, false);
  const Share busy = Measure(engine, seconds, true);
  std::printf("still menu (%s): %.2f %% of a core, %.1f frames drawn per second\n",
              window ? "window" : "headless", idle.cpu_percent, idle.frames_per_second_drawn);
  std::printf("same menu drawn every frame: %.2f %% of a core, %.1f frames per second\n",
              busy.cpu_percent, busy.frames_per_second_drawn);

  // Each language's menu, then its review window (the longest texts), as a user would see them.
  auto tour_one = [&](int language) {
    state.SetLanguage(language);
    (void)engine.screens().LoadNow("02.Main");
    RunFor(engine, 20);
    if (pw::Node* root = engine.world().Find("Canvas")) {
      if (auto* menu = root->GetComponent<pennywhim::MenuController>()) menu->OnClickWindowReview();
    }
    RunFor(engine, 40);
  };
  tour_one(0);
  const double first = ResidentMegabytes();
  for (int language = 1; language < 14; ++language) tour_one(language);
  tour_one(0);
  const double toured = ResidentMegabytes();
  std::printf(
      "resident memory: %.1f MB after the first language, %.1f MB after all 14 (%+.1f MB)\n", first,
      toured, toured - first);
  return 0;
}
