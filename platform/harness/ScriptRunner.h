#pragma once
// Runs a journey script against a live engine, as a child would use the app: taps and drags with
// one finger, the back key, typed text, and checks of what the screen shows. Headless with a fixed
// step every run is the same; in a window it runs in real time. Steps that look for something
// (a screen, a control, a state) wait for it frame by frame instead of sleeping, up to a timeout
// in app time and as long in real time (work on other threads runs by the clock).
//
// A step that fails stops the run; the error reads "FILE:LINE: command: why", and a screenshot
// and a dump of the display tree are left in the output folder (failure.png, failure.json).
//
//   auto script = ScriptParser::ParseFile("tests/journeys/menu.pwscript");
//   ScriptRunner runner(engine, {.out_dir = out, .data_dir = data, .gallery_dir = pictures});
//   if (Status st = runner.Run(*script); !st) std::fprintf(stderr, "%s\n", ...);

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/base/Result.h"
#include "platform/core/Geometry.h"
#include "platform/harness/Script.h"
#include "platform/harness/UiQuery.h"
#include "platform/input/InputEvent.h"

namespace pw {

class Engine;
class Node;

struct PlayOptions {
  std::filesystem::path out_dir;      // shots, trees and the record of a failed step
  std::filesystem::path data_dir;     // where expect-files counts
  std::filesystem::path gallery_dir;  // where expect-gallery counts (folders below it too)
  double screen_timeout = 15;         // seconds of app time
  double step_timeout = 5;
  // A waiting step gets at least this much real time too, whatever its app-time limit: encoding,
  // saving and backups run on other threads by the clock, and a busy machine (a CI runner with
  // two cores running tests side by side) can take several times as long as a quiet one. Only a
  // step that is going to fail waits it out.
  double real_time_floor = 30;
  // expect-shot: a pixel differs when a channel is further off than this; the window matches
  // while no more than `shot_spread` of its pixels differ (a caret's blink, a resampled edge).
  int shot_tolerance = 24;
  double shot_spread = 0.001;
  int drag_steps = 10;  // frames a drag's finger takes to travel
  // Ends the running app as a normal quit would and starts it again on the same folders; the
  // engine that runs from then on. Without it `restart` fails.
  std::function<Result<Engine*>()> restart;
};

class ScriptRunner {
 public:
  ScriptRunner(Engine& engine, PlayOptions options);

  Status Run(const Script& script);

  std::filesystem::path failure_shot() const { return options_.out_dir / "failure.png"; }
  std::filesystem::path failure_tree() const { return options_.out_dir / "failure.json"; }

 private:
  Status Do(const ScriptStep& step);
  // Tries `attempt` now and after every frame until it succeeds or `seconds` of app time and as
  // many of real time have passed; then its last error.
  Status Until(double seconds, const std::function<Status()>& attempt);
  // Waits until `find` names a node a finger can touch and that has stopped moving; its point.
  Result<Vec2> SteadyTouch(const std::function<Result<Node*>()>& find);
  void Touch(PointerPhase phase, Vec2 at);
  void TapAt(Vec2 at);
  // Presses at `from` and moves to `to` over `frames` frames (the usual steps when 0); lifts the
  // finger there unless `release` is false.
  void DragBetween(Vec2 from, Vec2 to, bool release = true, int frames = 0);
  void Frames(int count);
  void RecordFailure();

  Status Screen(const std::string& name);
  Status Press(const std::string& method, const std::optional<std::string>& arg);
  Status Tap(const std::string& name);
  Status Pick(int position, const std::optional<std::string>& list);
  Status Slot(int index, const std::optional<std::string>& method);
  Status Drag(const ScriptStep& step);
  Status Release();
  // A touch while the finger is still held from `hold` would be a second finger.
  Status FingerFree() const;
  Status TypeText(const std::string& text);
  Status Enter();
  Status Back();
  Status Wait(double seconds);
  Status Expect(const std::string& name, const std::string& state);
  Status ExpectText(const std::string& name, const std::string& text);
  Status ExpectFiles(const std::string& dir, int count);
  Status ExpectGallery(const std::string& extension, int count);
  Status Shot(const std::string& file);
  Status Tree(const std::string& file);
  Status ExpectShot(const std::string& file);
  Status Restart();

  Result<Node*> ShownNode(const std::string& name) const;
  Result<Node*> FocusedTextField() const;

  Engine* engine_;
  PlayOptions options_;
  std::optional<UiQuery> query_;  // remade on a restart: it keeps its engine
  std::optional<Vec2> held_;      // where a `hold` left the finger down
};

}  // namespace pw
