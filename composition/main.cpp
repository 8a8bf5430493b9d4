// The pennywhim executable: options, the engine, the app shell, the first screen.
//   pennywhim [--screen NAME] [--resources DIR] [--locale ll_RR] [--language N]
//             [--headless] [--frames N] [--screenshot out.png] [--mute]
//   pennywhim [--headless [--real-time]] --play SCRIPT [--play-out DIR]
//             plays a journey script (platform/harness/ScriptParser.h) and ends: 0 when every
//             step held, 1 with "FILE:LINE: command: why" on stderr when one failed;
//             --real-time holds the headless fixed steps to the wall clock, for journeys that
//             record and hear through SDL's disk audio driver, which keeps real time
//   pennywhim --engine-demo --resources tests/core/fixtures/resources --screen Demo
//             the engine's own demo screens (Demo; WidgetDemo and TextSamples with the widget
//             fixtures), without the app
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppShell.h"
#include "app/ParentalGateController.h"
#include "app/Singleton.h"
#include "composition/WorkScreens.h"
#include "platform/engine/Engine.h"
#include "platform/harness/DemoScreen.h"
#include "platform/harness/ScriptParser.h"
#include "platform/harness/ScriptRunner.h"
#include "platform/harness/TempDirectory.h"
#include "platform/harness/WidgetDemoScreen.h"
#include "platform/image/PngCodec.h"
#include "platform/share/Gallery.h"
#include "platform/storage/Storage.h"

namespace {

struct Options {
  std::string screen = pennywhim::AppShell::kFirstScreen;
  std::filesystem::path resources;
  bool headless = false;
  bool real_time = false;
  int frames = -1;
  std::filesystem::path screenshot;
  std::string locale;
  std::optional<int> language;
  bool mute = false;
  bool engine_demo = false;
  std::filesystem::path play;
  std::filesystem::path play_out;
};

// Where the app finds its cooked resources when not told: beside the binary (an installed or
// normal build), else the folder this build cooks into (builds that cook nothing themselves, such
// as the sanitizer build, use the normal build's).
std::filesystem::path DefaultResourceRoot(const std::filesystem::path& beside_binary) {
  std::error_code error;
  if (std::filesystem::is_directory(beside_binary, error)) return beside_binary;
#ifdef PW_BUILD_RESOURCE_DIR
  if (std::filesystem::is_directory(PW_BUILD_RESOURCE_DIR, error)) return PW_BUILD_RESOURCE_DIR;
#endif
  return beside_binary;
}

// The shell's texts are the one file every app resource folder has.
bool LooksLikeResources(const std::filesystem::path& root) {
  std::error_code error;
  return std::filesystem::is_regular_file(root / "Text" / "Language_0.json", error);
}

std::filesystem::path ExecutableDir() {
  char* base = SDL_GetBasePath();
  std::filesystem::path dir = base ? base : ".";
  SDL_free(base);
  return dir;
}

bool ParseInt(const char* text, int& out) {
  char* end = nullptr;
  long n = std::strtol(text, &end, 10);
  if (!end || *end || n < 0 || n > 1000000) return false;
  out = static_cast<int>(n);
  return true;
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
    } else if (arg == "--real-time") {
      o.real_time = true;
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
    } else if (arg == "--play") {
      if (!(v = next("a script file"))) return false;
      o.play = v;
    } else if (arg == "--play-out") {
      if (!(v = next("a directory"))) return false;
      o.play_out = v;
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
                   "[--language N] [--headless [--real-time]] [--frames N] [--screenshot out.png] "
                   "[--mute] "
                   "[--engine-demo] [--play SCRIPT [--play-out DIR]]\n");
      return false;
    }
  }
  if (!o.play.empty() && (o.frames >= 0 || !o.screenshot.empty())) {
    std::fprintf(stderr, "pennywhim: --play runs until the script ends; use its shot command\n");
    return false;
  }
  if (o.real_time && !o.headless) {
    std::fprintf(stderr, "pennywhim: --real-time paces a headless run; a window keeps real time\n");
    return false;
  }
  if (o.play.empty() && !o.play_out.empty()) {
    std::fprintf(stderr, "pennywhim: --play-out needs --play\n");
    return false;
  }
  return true;
}

namespace fs = std::filesystem;

// Where a journey's works go: a fresh data directory and gallery inside the output folder, so a
// run starts from nothing and never touches the user's own works (the environment variables
// still win). The folder carries a mark so a later run clears only what a run made.
bool PrepareJourneyFolders(const fs::path& out) {
  constexpr const char* kMark = ".pennywhim-journey";
  const fs::path run = out / "run";
  std::error_code ec;
  if (fs::exists(run, ec)) {
    if (!fs::exists(run / kMark, ec)) {
      std::fprintf(stderr, "pennywhim: %s exists and was not made by a journey\n", run.c_str());
      return false;
    }
    fs::remove_all(run, ec);
  }
  fs::create_directories(run / "data", ec);
  fs::create_directories(run / "gallery", ec);
  if (ec) {
    std::fprintf(stderr, "pennywhim: cannot make %s: %s\n", run.c_str(), ec.message().c_str());
    return false;
  }
  std::FILE* mark = std::fopen((run / kMark).c_str(), "w");
  if (mark) std::fclose(mark);
  const char* data = std::getenv("PENNYWHIM_DATA_DIR");
  if (!data || !*data) setenv("PENNYWHIM_DATA_DIR", (run / "data").c_str(), 1);
  const char* gallery = std::getenv("PENNYWHIM_GALLERY_DIR");
  if (!gallery || !*gallery) setenv("PENNYWHIM_GALLERY_DIR", (run / "gallery").c_str(), 1);
  return true;
}

// The desktop opener of test runs: each address on a line of `log`, nothing handed to the system.
std::function<void(std::string_view)> RecordingOpener(const fs::path& log) {
  return [log](std::string_view url) {
    if (std::FILE* f = std::fopen(log.string().c_str(), "ab")) {
      std::fprintf(f, "%.*s\n", static_cast<int>(url.size()), url.data());
      std::fclose(f);
    }
  };
}

// The grown-up check's draws in a journey: "0,4,1" are used in turn, so its questions are known.
pennywhim::ParentalGateController::RandomSource FixedDraws(const std::string& list) {
  std::vector<int> draws;
  for (std::size_t at = 0; at < list.size();) {
    std::size_t end = list.find(',', at);
    if (end == std::string::npos) end = list.size();
    draws.push_back(std::atoi(list.substr(at, end - at).c_str()));
    at = end + 1;
  }
  if (draws.empty()) draws.push_back(0);
  return [draws, next = std::size_t{0}](int) mutable { return draws[next++ % draws.size()]; };
}

fs::path MakeTempFolder() { return pw::MakeTemporaryFolder("pennywhim-play").value_or({}); }

// One run of the app: the engine and, unless it shows the engine's demo, the shell.
struct RunningApp {
  std::unique_ptr<pw::Engine> engine;
  std::unique_ptr<pennywhim::AppShell> shell;
};

// Starts the engine and the shell and loads `screen`; an error says why in full.
pw::Result<RunningApp> StartApp(const Options& options, const pw::EngineConfig& config,
                                const std::string& screen, bool journey) {
  RunningApp app;
  auto engine = pw::Engine::Create(config);
  if (!engine) return engine.error();
  app.engine = std::move(engine).value();
  pw::Engine& e = *app.engine;
  if (options.engine_demo) {
    pw::RegisterDemoScreen(e);
    pw::RegisterWidgetDemoScreens(e);
  } else {
    pennywhim::AppShellOptions shell_options;
    shell_options.open_audio_device = !options.mute;
    shell_options.register_work_screens = pennywhim::InstallWorkScreens;
    if (!options.locale.empty()) {
      pw::Device::Facts facts = pw::Device::Detect();
      facts.locale = options.locale;
      shell_options.device_facts = facts;
    }
    if (const char* log = std::getenv("PENNYWHIM_OPENED_URLS"); log && *log) {
      shell_options.open_url = RecordingOpener(log);
    } else if (journey) {
      // A journey never starts a browser: its addresses are written down in its output folder.
      shell_options.open_url = RecordingOpener(options.play_out / "opened.txt");
    }
    auto installed = pennywhim::AppShell::Install(e, shell_options);
    if (!installed) return installed.error();
    app.shell = std::move(installed).value();
  }
  if (auto st = e.screens().LoadNow(screen); !st) {
    std::string names;
    for (const auto& name : e.screen_registry().names()) names += " " + name;
    return pw::MakeError(st.error().message + "\npennywhim: screens:" + names);
  }
  return app;
}

// Ends a run as quitting the app does: the world goes before the shell's services it uses, the
// preferences are written, then the shell and the engine go.
void EndApp(RunningApp& app) {
  if (app.engine) app.engine->world().Clear();
  if (app.shell) (void)app.shell->preferences().Flush();
  app.shell.reset();
  app.engine.reset();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) return 2;

  // A script is read whole before anything starts, so a typo ends the run before its first frame.
  std::optional<pw::Script> script;
  if (!options.play.empty()) {
    auto parsed = pw::ScriptParser::ParseFile(options.play);
    if (!parsed) {
      std::fprintf(stderr, "%s\n", parsed.error().message.c_str());
      return 1;
    }
    script = std::move(parsed).value();
    if (options.play_out.empty()) options.play_out = MakeTempFolder();
    if (options.play_out.empty()) {
      std::fprintf(stderr, "pennywhim: no temporary folder for the journey's output\n");
      return 1;
    }
    std::printf("pennywhim: journey output in %s\n", options.play_out.c_str());
    std::fflush(stdout);
    if (!PrepareJourneyFolders(options.play_out)) return 1;
  }

  pw::EngineConfig config;
  config.headless = options.headless;
  if (!options.resources.empty()) {
    config.resource_root = options.resources;
  } else if (const char* env = std::getenv("PENNYWHIM_RESOURCE_DIR"); env && *env) {
    config.resource_root = env;
  } else {
    config.resource_root = DefaultResourceRoot(ExecutableDir() / "resources");
  }
  if (!options.engine_demo && !LooksLikeResources(config.resource_root)) {
    std::fprintf(stderr,
                 "pennywhim: no app resources in %s (Text/Language_0.json is missing); point "
                 "--resources DIR (or PENNYWHIM_RESOURCE_DIR) at a cooked resource folder, such "
                 "as build/bin/resources\n",
                 config.resource_root.string().c_str());
    return 1;
  }
  if (options.headless) config.fixed_step = 1.0 / 60;
  config.paced_fixed_step = options.real_time;
  // A headless journey looks at the screen only through its shots and picture checks, which
  // draw the frame they read; drawing every other frame would only spend the software renderer.
  if (options.headless && script) config.draw_fixed_frames = false;
  config.icon = "AppIcon/pennywhim_128";

  if (options.engine_demo && options.screen == pennywhim::AppShell::kFirstScreen)
    options.screen = "Demo";
  if (script) {
    if (const char* draws = std::getenv("PENNYWHIM_GATE_DRAWS"); draws && *draws) {
      pennywhim::ParentalGateController::SetRandomSource(FixedDraws(draws));
    }
  }

  auto started = StartApp(options, config, options.screen, script.has_value());
  if (!started) {
    std::fprintf(stderr, "pennywhim: %s\n", started.error().message.c_str());
    return 1;
  }
  RunningApp app = std::move(started).value();
  if (app.shell && options.language) app.shell->singleton()->SetLanguage(*options.language);
  int status = 0;
  if (script) {
    pw::PlayOptions play;
    play.out_dir = options.play_out;
    play.data_dir = pw::Storage::DefaultRoot();
    play.gallery_dir = pw::Gallery().AlbumFolder("");
    // The same data directory and gallery: the environment that named them is still set.
    play.restart = [&]() -> pw::Result<pw::Engine*> {
      EndApp(app);
      auto again = StartApp(options, config, pennywhim::AppShell::kFirstScreen, true);
      if (!again) return again.error();
      app = std::move(again).value();
      return app.engine.get();
    };
    pw::ScriptRunner runner(*app.engine, play);
    if (auto st = runner.Run(*script); !st) {
      std::fprintf(stderr, "%s\n", st.error().message.c_str());
      std::printf("pennywhim: the failed step's screenshot and tree: %s, %s\n",
                  runner.failure_shot().c_str(), runner.failure_tree().c_str());
      status = 1;
    }
  } else if (options.frames >= 0) {
    for (int i = 0; i < options.frames && !app.engine->quit_requested(); ++i)
      app.engine->RunFrame();
  } else if (options.headless) {
    app.engine->RunFrame();
  } else {
    app.engine->Run();
  }
  if (!options.screenshot.empty()) {
    auto pixels = app.engine->RenderAndRead();
    if (!pixels) {
      std::fprintf(stderr, "pennywhim: %s\n", pixels.error().message.c_str());
      return 1;
    }
    if (auto st = pw::PngCodec::EncodeFile(*pixels, options.screenshot); !st) {
      std::fprintf(stderr, "pennywhim: %s\n", st.error().message.c_str());
      return 1;
    }
  }
  EndApp(app);
  return status;
}
