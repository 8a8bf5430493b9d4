// The pennywhim executable: options, the engine, the first screen.
//   pennywhim [--screen NAME] [--resources DIR] [--headless --frames N --screenshot out.png]

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/harness/DemoScreen.h"
#include "platform/image/PngCodec.h"

namespace {

struct Options {
  std::string screen = "Demo";
  std::filesystem::path resources;
  bool headless = false;
  int frames = -1;
  std::filesystem::path screenshot;
};

std::filesystem::path ExecutableDir() {
  char* base = SDL_GetBasePath();
  std::filesystem::path dir = base ? base : ".";
  SDL_free(base);
  return dir;
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto next = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "pennywhim: %s needs %s\n", arg.c_str(), what);
        return nullptr;
      }
      return argv[++i];
    };
    if (arg == "--screen") {
      const char* v = next("a screen name");
      if (!v) return false;
      o.screen = v;
    } else if (arg == "--resources") {
      const char* v = next("a directory");
      if (!v) return false;
      o.resources = v;
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--frames") {
      const char* v = next("a number");
      if (!v) return false;
      char* end = nullptr;
      long n = std::strtol(v, &end, 10);
      if (!end || *end || n < 0) {
        std::fprintf(stderr, "pennywhim: --frames needs a number\n");
        return false;
      }
      o.frames = static_cast<int>(n);
    } else if (arg == "--screenshot") {
      const char* v = next("a file name");
      if (!v) return false;
      o.screenshot = v;
    } else {
      std::fprintf(stderr,
                   "usage: pennywhim [--screen NAME] [--resources DIR] "
                   "[--headless] [--frames N] [--screenshot out.png]\n");
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) return 2;

  pw::EngineConfig config;
  config.headless = options.headless;
  if (!options.resources.empty()) {
    config.resource_root = options.resources;
  } else if (const char* env = std::getenv("PENNYWHIM_RESOURCE_DIR"); env && *env) {
    config.resource_root = env;
  } else {
    config.resource_root = ExecutableDir() / "resources";
  }
  if (options.headless) config.fixed_step = 1.0 / 60;

  auto engine = pw::Engine::Create(config);
  if (!engine) {
    std::fprintf(stderr, "pennywhim: %s\n", engine.error().message.c_str());
    return 1;
  }
  pw::Engine& e = **engine;
  pw::RegisterDemoScreen(e);

  if (auto st = e.screens().LoadNow(options.screen); !st) {
    std::fprintf(stderr, "pennywhim: %s\n", st.error().message.c_str());
    std::string names;
    for (const auto& name : e.screen_registry().names()) names += " " + name;
    std::fprintf(stderr, "pennywhim: screens:%s\n", names.c_str());
    return 1;
  }

  if (options.frames >= 0) {
    for (int i = 0; i < options.frames && !e.quit_requested(); ++i) e.RunFrame();
  } else if (options.headless) {
    e.RunFrame();
  } else {
    e.Run();
  }

  if (!options.screenshot.empty()) {
    auto pixels = e.RenderAndRead();
    if (!pixels) {
      std::fprintf(stderr, "pennywhim: %s\n", pixels.error().message.c_str());
      return 1;
    }
    if (auto st = pw::PngCodec::EncodeFile(*pixels, options.screenshot); !st) {
      std::fprintf(stderr, "pennywhim: %s\n", st.error().message.c_str());
      return 1;
    }
  }
  return 0;
}
