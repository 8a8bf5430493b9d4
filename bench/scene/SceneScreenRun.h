#pragma once
// The scene screen started as the binary composes it (the shell and every work-screen module), on a
// headless harness of the given window size, for the benchmarks that drive its stage.

#include <memory>

#include "app/AppShell.h"
#include "platform/harness/Harness.h"
#include "scene/SceneController.h"

namespace pennywhim::bench {

struct SceneScreenRun {
  std::unique_ptr<AppShell> shell;  // declared first: it outlives the harness's world
  std::unique_ptr<pw::Harness> harness;
  pw::Node* root = nullptr;
  SceneController* sc = nullptr;
};

// Ends the process with a message naming `program` when the screen or its stage does not start.
// `window`: in a real window (needs a display) in real time, as the app runs; otherwise headless
// on a fixed step.
std::unique_ptr<SceneScreenRun> StartSceneScreen(const char* program, int width, int height,
                                                 bool window = false);

}  // namespace pennywhim::bench
