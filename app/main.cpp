// The pennywhim executable: options, the engine, the app shell, the first screen.
//   pennywhim [--screen NAME] [--resources DIR] [--locale ll_RR] [--language N]
//             [--headless] [--frames N] [--screenshot out.png] [--mute]
//   pennywhim --engine-demo --resources tests/core/fixtures/resources --screen Demo
//             the engine's own demo screens (Demo; WidgetDemo and TextSamples with the widget
//             fixtures), without the app
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/AppShell.h"
#include "app/Singleton.h"
#include "app/WorkScreens.h"
#include "platform/engine/Engine.h"
#include "platform/harness/DemoScreen.h"
#include "platform/harness/WidgetDemoScreen.h"
#include "platform/image/PngCodec.h"

namespace {

struct Options {
  std::string screen = pennywhim::AppShell::kFirstScreen;
  std::filesystem::path resources;
  bool headless = false;
  // -1 means not given; 0 is a real request, for no frames at all.
  int frames = -1;
  std::filesystem::path screenshot;
  std::string locale;
  // Empty until --language is given, since 0 is itself an index and could not stand for unset.
  std::optional<int> language;
  bool mute = false;
  bool engine_demo = false;
};

// Where the app finds its cooked resources when not told: beside the binary (an installed or
// normal build), else the folder this build cooks into (builds that cook nothing themselves, such
// as the sanitizer build, use the normal build's).
std::filesystem::path DefaultResourceRoot(const std::filesystem::path& beside_binary) {
  // The error_code overloads answer false for a missing or unreadable path instead of throwing.
  std::error_code error;
  if (std::filesystem::is_directory(beside_binary, error)) return beside_binary;
#ifdef PW_BUILD_RESOURCE_DIR
  if (std::filesystem::is_directory(PW_BUILD_RESOURCE_DIR, error)) return PW_BUILD_RESOURCE_DIR;
#endif
  // Returned although it is no directory, so that the message in main names the place that was
  // expected.
  return beside_binary;
}

// The shell's texts are the one file every app resource folder has.
bool LooksLikeResources(const std::filesystem::path& root) {
  std::error_code error;
  return std::filesystem::is_regular_file(root / "Text" / "Language_0.json", error);
}

// SDL gives a string the caller must free, or null, which falls back to the working directory. The
// path copies the text before it is freed.
std::filesystem::path ExecutableDir() {
  char* base = SDL_GetBasePath();
  std::filesystem::path dir = base ? base : ".";
  SDL_free(base);
  return dir;
}

// Leaves out untouched on failure. Text after the digits is refused, so 12x fails at the x; the
// upper limit also turns away the clamped result of an overflowing number and keeps the cast to
// int in range.
bool ParseInt(const char* text, int& out) {
  char* end = nullptr;
  long n = std::strtol(text, &end, 10);
  if (!end || *end || n < 0 || n > 1000000) return false;
  out = static_cast<int>(n);
  return true;
}

// A repeated option keeps its last value. When this returns false the reason is already printed,
// and o may be partly filled.
bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the following argument as the value and moves i past it: for --screen Demo at
    // positions 1 and 2, i becomes 2 and the loop goes on at 3.
    auto next = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "pennywhim: %s needs %s\n", arg.c_str(), what);
        return nullptr;
      }
      return argv[++i];
    };
    const char* v = nullptr;
    int n = 0;
    if (arg == "--screen") {
      if (!(v = next("a screen name"))) return false;
      o.screen = v;
    } else if (arg == "--resources") {
      if (!(v = next("a directory"))) return false;
      o.resources = v;
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--mute") {
      o.mute = true;
    } else if (arg == "--engine-demo") {
      o.engine_demo = true;
    } else if (arg == "--frames") {
      if (!(v = next("a number"))) return false;
      if (!ParseInt(v, n)) {
        std::fprintf(stderr, "pennywhim: --frames needs a number\n");
        return false;
      }
      o.frames = n;
    } else if (arg == "--screenshot") {
      if (!(v = next("a file name"))) return false;
      o.screenshot = v;
    } else if (arg == "--locale") {
      if (!(v = next("a locale such as th_TH"))) return false;
      o.locale = v;
    } else if (arg == "--language") {
      if (!(v = next("a language index 0..13"))) return false;
      if (!ParseInt(v, n)) {
        std::fprintf(stderr, "pennywhim: --language needs a number\n");
        return false;
      }
      o.language = n;
    } else {
      std::fprintf(stderr,
                   "usage: pennywhim [--screen NAME] [--resources DIR] [--locale ll_RR] "
                   "[--language N] [--headless] [--frames N] [--screenshot out.png] [--mute] "
                   "[--engine-demo]\n");
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  // Exit code 2 is for a bad command line; failures after this point give 1.
  if (!Parse(argc, argv, options)) return 2;

  pw::EngineConfig config;
  config.headless = options.headless;
  // --resources wins over the environment variable, and the default folder comes last. A variable
  // that is set but empty counts as unset.
  if (!options.resources.empty()) {
    config.resource_root = options.resources;
  } else if (const char* env = std::getenv("PENNYWHIM_RESOURCE_DIR"); env && *env) {
    config.resource_root = env;
  } else {
    config.resource_root = DefaultResourceRoot(ExecutableDir() / "resources");
  }
  // Checked before the engine is created, so a wrong folder ends in advice. The engine demo skips
  // it, since its folder need not hold the app's texts.
  if (!options.engine_demo && !LooksLikeResources(config.resource_root)) {
    std::fprintf(stderr,
                 "pennywhim: no app resources in %s (Text/Language_0.json is missing); point "
                 "--resources DIR (or PENNYWHIM_RESOURCE_DIR) at a cooked resource folder, such "
                 "as build/bin/resources\n",
                 config.resource_root.string().c_str());
    return 1;
  }
  // The 1.0 matters: 1 / 60 in integers would be 0.
  if (options.headless) config.fixed_step = 1.0 / 60;
  config.icon = "AppIcon/pennywhim_128";

  auto engine = pw::Engine::Create(config);
  if (!engine) {
    std::fprintf(stderr, "pennywhim: %s\n", engine.error().message.c_str());
    return 1;
  }
  pw::Engine& e = **engine;

  if (options.engine_demo) {
    pw::RegisterDemoScreen(e);
    pw::RegisterWidgetDemoScreens(e);
    // The default screen belongs to the app, which this mode does not install. The comparison is
    // by name, so asking for that screen explicitly leads to Demo too.
    if (options.screen == pennywhim::AppShell::kFirstScreen) options.screen = "Demo";
  }
  // Declared after engine, so it is destroyed before it on each return.
  std::unique_ptr<pennywhim::AppShell> shell;
  if (!options.engine_demo) {
    pennywhim::AppShellOptions shell_options;
    shell_options.open_audio_device = !options.mute;
    shell_options.register_work_screens = pennywhim::InstallWorkScreens;
    if (!options.locale.empty()) {
      pw::Device::Facts facts = pw::Device::Detect();
      facts.locale = options.locale;
      shell_options.device_facts = facts;
    }
    auto installed = pennywhim::AppShell::Install(e, shell_options);
    if (!installed) {
      std::fprintf(stderr, "pennywhim: %s\n", installed.error().message.c_str());
      return 1;
    }
    shell = std::move(installed).value();
    // Set before the first screen loads below, so that screen already finds the chosen language.
    if (options.language) shell->singleton()->SetLanguage(*options.language);
  }

  if (auto st = e.screens().LoadNow(options.screen); !st) {
    std::fprintf(stderr, "pennywhim: %s\n", st.error().message.c_str());
    std::string names;
    for (const auto& name : e.screen_registry().names()) names += " " + name;
    std::fprintf(stderr, "pennywhim: screens:%s\n", names.c_str());
    return 1;
  }
  // An explicit count comes first, windowed or headless, and a quit request can end it early.
  // Without one a headless run does a single frame and ends by itself.
  if (options.frames >= 0) {
    for (int i = 0; i < options.frames && !e.quit_requested(); ++i) e.RunFrame();
  } else if (options.headless) {
    e.RunFrame();
  } else {
    e.Run();
  }
  // Has to come before Clear() below, which empties the world that is rendered here.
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
  // The world goes before the shell's services it uses.
  e.world().Clear();
  if (shell) (void)shell->preferences().Flush();
  return 0;
}
