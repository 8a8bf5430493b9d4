#include "bench/scene/SceneScreenRun.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Singleton.h"
#include "composition/WorkScreens.h"
#include "platform/engine/Engine.h"

namespace pennywhim::bench {

std::unique_ptr<SceneScreenRun> StartSceneScreen(const char* program, int width, int height,
                                                 bool window) {
  auto fail = [program](const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", program, why.c_str());
    std::exit(1);
  };
  auto run = std::make_unique<SceneScreenRun>();
  pw::HarnessOptions options;
  options.resource_root = PW_RESOURCE_DIR;
  options.width = width;
  options.height = height;
  options.draw_frames = true;  // what is measured includes drawing every frame
  options.window = window;
  if (window) options.step = 0;
  options.setup = [&run, &fail](pw::Engine& engine) {
    AppShellOptions o;
    o.open_audio_device = false;
    o.register_work_screens = InstallWorkScreens;
    auto installed = AppShell::Install(engine, o);
    if (!installed) fail(installed.error().message);
    run->shell = std::move(installed).value();
  };
  auto harness = pw::Harness::Start(options);
  if (!harness) fail(harness.error().message);
  run->harness = std::move(harness).value();
  pw::Harness& h = *run->harness;
  // A returning child: the scene's first-visit tutorial was seen on an earlier run. Open, its
  // window would hold back every grab the benchmarks make on the stage.
  Singleton* state = run->shell->singleton();
  if (!state) fail("no global state");
  state->SetSTutorial(false);
  if (auto st = h.engine().screens().LoadNow("04.Scene"); !st) fail(st.error().message);
  h.RunFrames(3);
  run->root = h.engine().screens().current_root();
  run->sc = run->root ? run->root->GetComponent<SceneController>() : nullptr;
  if (!run->sc || !run->sc->Stage()) fail("no stage");
  if (state->GetShowTutorialPopup()) fail("the tutorial window opened on a returning visit");
  return run;
}

}  // namespace pennywhim::bench
