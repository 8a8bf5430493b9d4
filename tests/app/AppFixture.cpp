/*
 * Runs the whole app inside a test harness and drives it with pointer input. The StartApp forms
 * and RestartApp all end in Start, whose setup callback installs the shell before the requested
 * screen is loaded. The resulting AppRun holds the harness, the shell and a record of opened links
 * and quit requests. Taps and drags first make a hit test, so a hidden or covered control fails
 * instead of being pressed. A failed start is reported to the test and gives null, while the input
 * helpers return a result the caller has to check.
 */
#include "tests/app/AppFixture.h"

#include <algorithm>
#include <cstdlib>

#include "app/ParentalGateController.h"
#include "composition/WorkScreens.h"
#include "platform/harness/TempDirectory.h"
#include "platform/input/PointerDispatcher.h"

namespace pennywhim::testing {

std::unique_ptr<AppRun> StartApp(const std::string& screen, const std::string& locale) {
  pw::Device::Facts facts;
  facts.locale = locale;
  return StartApp(screen, facts);
}

namespace {

// An empty carried_data means a fresh start; otherwise its files are put into the harness's data
// directory before the shell is installed, so the app finds them as it starts.
std::unique_ptr<AppRun> Start(const std::string& screen, const pw::Device::Facts& facts,
                              const std::filesystem::path& carried_data,
                              WorkScreenInstaller work_screens) {
  auto run = std::make_unique<AppRun>();
  // The shell's callbacks keep this pointer. It stays valid when the unique_ptr is returned, since
  // moving the owner does not move the AppRun.
  AppRun* r = run.get();
  pw::HarnessOptions options;
  options.resource_root = PW_RESOURCE_DIR;
  options.setup = [r, facts, carried_data, work_screens](pw::Engine& engine) {
    if (!carried_data.empty()) {
      // The harness has pointed the data directory at its own fresh folder by now.
      const char* data_dir = std::getenv("PENNYWHIM_DATA_DIR");
      // The error-code form of copy does not report file errors by throwing, so a failed copy
      // becomes a test failure and the start goes on.
      std::error_code error;
      if (data_dir) {
        std::filesystem::copy(carried_data, data_dir,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing,
                              error);
      }
      if (!data_dir || error) ADD_FAILURE() << "could not carry the data over: " << error.message();
    }
    AppShellOptions shell;
    shell.device_facts = facts;
    shell.register_work_screens = work_screens;
    // Links and quit requests are only recorded, so a test can check them without leaving the app.
    shell.open_url = [r](std::string_view url) { r->opened.emplace_back(url); };
    shell.quit = [r] { ++r->quits; };
    auto installed = AppShell::Install(engine, shell);
    if (!installed) {
      ADD_FAILURE() << installed.error().message;
      // The callback returns nothing, so a failed install shows only as an empty shell, which
      // Start checks after the harness is up.
      return;
    }
    r->shell = std::move(installed).value();
  };
  auto harness = pw::Harness::Start(options);
  if (!harness) {
    ADD_FAILURE() << harness.error().message;
    return nullptr;
  }
  run->harness = std::move(harness).value();
  if (!run->shell) return nullptr;
  if (auto st = run->harness->engine().screens().LoadNow(screen); !st) {
    ADD_FAILURE() << st.error().message;
    return nullptr;
  }
  return run;
}

}  // namespace

std::unique_ptr<AppRun> StartApp(const std::string& screen, const pw::Device::Facts& facts) {
  return Start(screen, facts, {}, InstallWorkScreens);
}

std::unique_ptr<AppRun> StartApp(const std::string& screen, const pw::Device::Facts& facts,
                                 WorkScreenInstaller work_screens) {
  return Start(screen, facts, {}, std::move(work_screens));
}

// Copies the data out, ends the old run, then starts a new one from the copy. The temporary
// directory stays in scope until Start returns because the setup callback reads from it. The old
// run is consumed even when null is returned.
std::unique_ptr<AppRun> RestartApp(std::unique_ptr<AppRun> previous, const std::string& screen) {
  // Kept aside while the old run ends: the harness removes its data directory with it, and only
  // one global state may live at a time.
  auto kept = pw::TempDirectory::Create("pennywhim-restart");
  if (!kept) {
    ADD_FAILURE() << kept.error().message;
    return nullptr;
  }
  std::error_code error;
  std::filesystem::copy(previous->h().data_dir(), kept->path(),
                        std::filesystem::copy_options::recursive, error);
  if (error) {
    ADD_FAILURE() << "could not keep the data: " << error.message();
    return nullptr;
  }
  previous.reset();
  pw::Device::Facts facts;
  // The earlier run's device facts are not carried over, so a restarted app is in en_US whatever
  // it had before.
  facts.locale = "en_US";
  return Start(screen, facts, kept->path(), InstallWorkScreens);
}

// Null both when no screen is loaded and when the path matches nothing.
pw::Node* AppRun::Node(const std::string& path) {
  pw::Node* root = harness->engine().screens().current_root();
  return root ? root->FindPath(path) : nullptr;
}

::testing::AssertionResult AppRun::Tap(const std::string& path) {
  pw::Node* node = Node(path);
  if (!node) return ::testing::AssertionFailure() << "no node " << path;
  return Tap(node);
}

::testing::AssertionResult AppRun::TapSceneMenu(const std::string& entry) {
  if (auto opened = Tap("GO_ButtonMenu"); !opened) return opened;
  return Tap("GO_SubMenu/" + entry);
}

namespace {

// Where a finger on the node's centre lands, when the node (or a child of it) would take it.
::testing::AssertionResult Reachable(pw::Engine& e, pw::Node* node, pw::Vec2& at) {
  if (!node) return ::testing::AssertionFailure() << "no node";
  if (!node->active_in_hierarchy()) {
    return ::testing::AssertionFailure() << node->Path() << " is hidden";
  }
  // The point is written only for a visible node, so callers use it only after a success.
  at = pw::PointerDispatcher::WindowPositionOf(e.world(), *node, e.output_width(),
                                               e.output_height());
  pw::HitResult hit =
      pw::PointerDispatcher::HitTest(e.world(), at, e.output_width(), e.output_height());
  bool inside = false;
  // Walking up from the node that was hit lets a button's label count as the button, while an
  // overlay outside the node's subtree counts as covering it.
  for (pw::Node* n = hit.node; n; n = n->parent()) inside = inside || n == node;
  if (!inside) {
    return ::testing::AssertionFailure()
           << node->Path() << " is covered by " << (hit.node ? hit.node->Path() : "nothing");
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

::testing::AssertionResult AppRun::Tap(pw::Node* node) {
  pw::Vec2 at;
  if (auto reachable = Reachable(harness->engine(), node, at); !reachable) return reachable;
  (void)harness->TapAt(at);
  return ::testing::AssertionSuccess();
}

namespace {

std::string DigitButton(int digit) {
  return std::string(ParentalGateController::kRootName) + "/GO_Window/Button_Digit" +
         std::to_string(digit);
}

}  // namespace

::testing::AssertionResult AppRun::AnswerGateWrong(int times) {
  ParentalGateController* gate = ParentalGateController::Current();
  if (!gate || !gate->shown()) return ::testing::AssertionFailure() << "no grown-up check is open";
  harness->RunFrames(20);  // grown in
  for (int i = 0; i < times; ++i) {
    // Read anew on each turn, as a tap may change the task or the number of digits entered. The
    // next digit modulo 10 is always wrong: 3 becomes 4 and 9 becomes 0.
    const int expected = gate->task()[gate->entered()];
    if (auto tapped = Tap(DigitButton((expected + 1) % 10)); !tapped) return tapped;
  }
  harness->RunFrames(30);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult AppRun::SolveGate(int wrong_first) {
  // With the gate switched off this succeeds at once, so the same test runs in either setting.
  if (!ParentalGateController::kEnabled) return ::testing::AssertionSuccess();  // nothing to ask
  if (wrong_first > 0) {
    if (auto wrong = AnswerGateWrong(wrong_first); !wrong) return wrong;
  }
  ParentalGateController* gate = ParentalGateController::Current();
  if (!gate || !gate->shown()) return ::testing::AssertionFailure() << "no grown-up check is open";
  harness->RunFrames(20);
  // Copied after any wrong answers, so the loop types one fixed task even if the gate changes its
  // own during the taps.
  const ParentalGateController::Task task = gate->task();
  for (int digit : task) {
    if (auto tapped = Tap(DigitButton(digit)); !tapped) return tapped;
  }
  harness->RunFrames(30);  // shrunk away
  if (gate->shown()) return ::testing::AssertionFailure() << "the solved check is still open";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult AppRun::Drag(pw::Node* node, pw::Vec2 canvas_delta, int steps,
                                        const std::function<void(int)>& after_step) {
  pw::Engine& e = harness->engine();
  pw::Vec2 at;
  if (auto reachable = Reachable(e, node, at); !reachable) return reachable;
  // At least one step, as the loop divides by this number and the drag needs a move before the
  // release.
  steps = std::max(steps, 1);
  // Canvas y is up, window y is down.
  const float k = 1 / harness->canvas_proportion();
  // The proportion is canvas units per window pixel: at 2, a canvas move of (10, 20) becomes (5,
  // -10) in the window.
  const pw::Vec2 delta{canvas_delta.x * k, -canvas_delta.y * k};
  e.Inject(pw::PointerEvent{pw::PointerPhase::Down, 0, at});
  e.RunFrame();
  for (int i = 1; i <= steps; ++i) {
    // Each position is worked out from the start, so rounding does not add up: four steps land at
    // 1/4, 1/2, 3/4 and the full distance, where the finger is then lifted.
    e.Inject(pw::PointerEvent{pw::PointerPhase::Move, 0, at + delta * (float(i) / steps)});
    e.RunFrame();
    // Runs after the frame with the finger still down, so a test can look at the state in
    // mid-drag.
    if (after_step) after_step(i);
  }
  e.Inject(pw::PointerEvent{pw::PointerPhase::Up, 0, at + delta});
  e.RunFrame();
  return ::testing::AssertionSuccess();
}

bool AppRun::RunUntilScreen(const std::string& name, int max_frames) {
  return harness->RunUntil([&] { return screen() == name; }, max_frames);
}

}  // namespace pennywhim::testing
