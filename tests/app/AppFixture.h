#pragma once
// Runs the app headless on the cooked resources: the shell on a harness with the work screens the
// binary has, addresses and quit requests recorded instead of handed to the desktop.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppShell.h"
#include "app/Singleton.h"
#include "platform/harness/Harness.h"

namespace pennywhim::testing {

struct AppRun {
  std::vector<std::string> opened;
  int quits = 0;
  std::unique_ptr<AppShell> shell;  // before the harness: the world goes first
  std::unique_ptr<pw::Harness> harness;

  pw::Harness& h() { return *harness; }
  Singleton& state() { return *Singleton::Get(); }
  std::string screen() { return harness->engine().screens().current_name(); }
  // Taps a node found by a path from the current screen's root ("Settings/GO_Window/...").
  ::testing::AssertionResult Tap(const std::string& path);
  // Taps a node found some other way; fails, tapping nothing, when something else would take it.
  ::testing::AssertionResult Tap(pw::Node* node);
  // A finger pressed on the node's centre, moved by `canvas_delta` over `steps` frames (after each
  // of which `after_step(i)` may look), then lifted; fails as Tap does.
  ::testing::AssertionResult Drag(pw::Node* node, pw::Vec2 canvas_delta, int steps,
                                  const std::function<void(int)>& after_step = {});
  pw::Node* Node(const std::string& path);
  // The scene screen's side menu: opens it and taps the entry ("Button_Setting").
  ::testing::AssertionResult TapSceneMenu(const std::string& entry);
  // The grown-up check on the current screen: waits for it to grow in, taps the digits it asks
  // for (a wrong one first when `wrong_first`), and runs frames until it has shrunk away.
  ::testing::AssertionResult SolveGate(int wrong_first = 0);
  // Taps a digit the gate does not expect next, `times` times, then lets it close if it does.
  ::testing::AssertionResult AnswerGateWrong(int times);
  // Frames until the named screen is current.
  bool RunUntilScreen(const std::string& name, int max_frames = 900);
};

std::unique_ptr<AppRun> StartApp(const std::string& screen, const std::string& locale = "en_US");
std::unique_ptr<AppRun> StartApp(const std::string& screen, const pw::Device::Facts& facts);
// With only the given work-screen components (a module's own Install function).
using WorkScreenInstaller = std::function<void(pw::Engine&, const AppServices&)>;
std::unique_ptr<AppRun> StartApp(const std::string& screen, const pw::Device::Facts& facts,
                                 WorkScreenInstaller work_screens);
// Ends the run and starts the app again on what it left in its data directory (preferences and
// records), as after the user closed it and came back.
std::unique_ptr<AppRun> RestartApp(std::unique_ptr<AppRun> previous, const std::string& screen);

}  // namespace pennywhim::testing
