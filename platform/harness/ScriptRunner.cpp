/*
 * Plays a parsed script against a live engine, one step after another, and stops at the first
 * failure with a message that places it. Run hands each step to Do, which calls the method for its
 * command. Steps that touch a control find it through SteadyTouch, and both that and the
 * expectations retry inside Until, which runs engine frames between attempts. The finger left down
 * by a hold is kept in held_ until Release or Restart clears it, and Restart swaps the engine and
 * the query object under the same runner.
 */
#include "platform/harness/ScriptRunner.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <thread>

#include <sys/resource.h>

#include "platform/core/CanvasScaler.h"
#include "platform/core/Text.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/harness/HostTouch.h"
#include "platform/harness/TreeDump.h"
#include "platform/image/PngCodec.h"
#include "platform/widgets/InputField.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/ScrollView.h"

namespace pw {
namespace {

namespace fs = std::filesystem;

// Puts text in quotes for messages, so an empty string is still visible as "".
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Depth first, a node before its children. An inactive node ends its whole branch, since nothing
// under it can be shown.
void CollectShown(Node& node, std::vector<Node*>& out) {
  if (!node.active_in_hierarchy()) return;
  out.push_back(&node);
  for (const auto& child : node.children()) CollectShown(*child, out);
}

std::vector<Node*> AllShown(World& world) {
  std::vector<Node*> shown;
  for (const auto& root : world.roots()) CollectShown(*root, shown);
  return shown;
}

// The text a node shows: its own Text or text field, else the first shown Text below it.
std::optional<std::string> ShownText(Node& node) {
  // The field is asked before Text, so a node with both answers with what was typed. An empty
  // string still counts as found and ends the search; only a branch with neither component yields
  // nullopt.
  if (auto* field = node.GetComponent<InputField>()) return field->text();
  if (auto* text = node.GetComponent<Text>()) return text->text;
  for (const auto& child : node.children()) {
    // Only children are checked for being active, so the caller must pass a node that is itself
    // shown.
    if (!child->active_in_hierarchy()) continue;
    if (auto found = ShownText(*child)) return found;
  }
  return std::nullopt;
}

std::string Lower(std::string s) {
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The nearest ScrollView above the node, or null. The search starts at the parent, so a ScrollView
// on the node itself does not count.
ScrollView* EnclosingScrollView(const Node& node) {
  for (Node* n = node.parent(); n; n = n->parent())
    if (auto* view = n->GetComponent<ScrollView>()) return view;
  return nullptr;
}

std::string NameList(const std::vector<Node*>& nodes) {
  std::string names;
  for (Node* n : nodes) names += (names.empty() ? "" : ", ") + UiQuery::Describe(*n);
  return names;
}

}  // namespace

// The engine is kept as a pointer because Restart replaces it, and becomes null when a restart
// fails. query_ is bound to one engine, so it must be rebuilt whenever engine_ changes.
ScriptRunner::ScriptRunner(Engine& engine, PlayOptions options)
    : engine_(&engine), options_(std::move(options)), query_(std::in_place, engine) {}

// Stops at the first failed step, with a message such as "a.txt:12: tap Play: 'Play' is hidden".
// The quit check comes before a step, so an app that quits during the last step still lets the
// script pass.
Status ScriptRunner::Run(const Script& script) {
  for (const ScriptStep& step : script.steps) {
    Status st =
        !engine_ || engine_->quit_requested() ? Status(MakeError("the app has ended")) : Do(step);
    if (!st) {
      // Recorded before the message is returned, while the engine still holds the state that made
      // the step fail.
      RecordFailure();
      return MakeError(script.file + ":" + std::to_string(step.line) + ": " + step.source + ": " +
                       st.error().message);
    }
  }
  return Status::Ok();
}

// Best effort: results are dropped so that a failed shot or dump can't hide the step's own error.
// Shot and Tree put out_dir in front themselves, hence the bare file names. After a failed restart
// there is no engine to picture.
void ScriptRunner::RecordFailure() {
  if (!engine_) return;
  std::error_code ec;
  fs::create_directories(options_.out_dir, ec);
  (void)Shot(failure_shot().filename().string());
  (void)Tree(failure_tree().filename().string());
}

// Words are indexed without a bounds check, so the parser must already have made sure that each
// command has the words it needs. Only optional ones go through optional_word.
Status ScriptRunner::Do(const ScriptStep& step) {
  const auto& w = step.words;
  auto optional_word = [&](std::size_t i) {
    return w.size() > i ? std::optional<std::string>(w[i]) : std::nullopt;
  };
  // Commands that take a count or position read the number as an int, losing any fraction; Wait
  // uses step.number itself.
  const int count = static_cast<int>(step.number);
  // These commands put a finger down themselves, and there is only one (pointer 0). While a hold
  // is on they fail at once, before any waiting; waits, expectations, shots and typing stay
  // allowed.
  switch (step.command) {
    case ScriptCommand::Press:
    case ScriptCommand::Tap:
    case ScriptCommand::Pick:
    case ScriptCommand::Slot:
    case ScriptCommand::DragBy:
    case ScriptCommand::DragTo:
    case ScriptCommand::HoldBy:
    case ScriptCommand::HoldTo:
      if (Status st = FingerFree(); !st) return st;
      break;
    default:
      break;
  }
  switch (step.command) {
    case ScriptCommand::Screen:
      return Screen(w[0]);
    case ScriptCommand::Press:
      return Press(w[0], optional_word(1));
    case ScriptCommand::Tap:
      return Tap(w[0]);
    case ScriptCommand::Pick:
      return Pick(count, optional_word(1));
    case ScriptCommand::Slot:
      return Slot(count, optional_word(1));
    case ScriptCommand::DragBy:
    case ScriptCommand::DragTo:
    case ScriptCommand::HoldBy:
    case ScriptCommand::HoldTo:
      return Drag(step);
    case ScriptCommand::Release:
      return Release();
    case ScriptCommand::Type:
      return TypeText(w[0]);
    case ScriptCommand::Enter:
      return Enter();
    case ScriptCommand::Back:
      return Back();
    case ScriptCommand::Wait:
      return Wait(step.number);
    case ScriptCommand::Frames:
      Frames(count);
      return Status::Ok();
    case ScriptCommand::Expect:
      return Expect(w[0], w[1]);
    case ScriptCommand::ExpectText:
      return ExpectText(w[0], w[1]);
    case ScriptCommand::ExpectFiles:
      return ExpectFiles(w[0], count);
    case ScriptCommand::ExpectGallery:
      return ExpectGallery(w[0], count);
    case ScriptCommand::Shot:
      return Shot(w[0]);
    case ScriptCommand::Tree:
      return Tree(w[0]);
    case ScriptCommand::ExpectShot:
      return ExpectShot(w[0]);
    case ScriptCommand::Restart:
      return Restart();
  }
  return MakeError("unknown command");
}

// --- time and fingers -------------------------------------------------------------------------

void ScriptRunner::Frames(int count) {
  // Stops early once the app asks to quit, so fewer than `count` frames may run; zero or a
  // negative count runs none.
  for (int i = 0; i < count && !engine_->quit_requested(); ++i) engine_->RunFrame();
}

// Repeats `attempt` until it succeeds, running one frame after each failure, and returns the last
// failure when time is up. The first attempt comes before any frame, so a condition that already
// holds costs no time, and even a limit of 0 gets one try.
Status ScriptRunner::Until(double seconds, const std::function<Status()>& attempt) {
  using Clock = std::chrono::steady_clock;
  const double until = engine_->time().unscaled_time() + seconds;
  // The real-time limit is the larger of `seconds` and the floor: with 5 seconds asked and a floor
  // of 20, a step that keeps failing ends only after 5 s of app time and 20 s of real time have
  // both passed.
  const Clock::time_point real_until =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                         std::max(seconds, options_.real_time_floor)));
  while (true) {
    Status st = attempt();
    if (st) return st;
    // No later frame could make the attempt succeed, so the wait ends here and the message keeps
    // the reason next to the quit.
    if (engine_->quit_requested()) return MakeError(st.error().message + " (the app has ended)");
    // The small margin absorbs rounding in the summed frame times, which could otherwise leave the
    // clock a hair short of the limit.
    if (engine_->time().unscaled_time() >= until - 1e-9) {
      // Undrawn fixed-step frames run far ahead of the clock, but saving and encoding on
      // other threads take real time: past the app-time limit the step still gets as many real
      // seconds (and at least the floor), frame by frame at the display's pace.
      if (Clock::now() >= real_until) return st;
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    engine_->RunFrame();
  }
}

// Finds the control afresh on every attempt and returns the window point to touch. `find` may act
// as well as look: Pick and Slot scroll their list in it, and the steadiness check then waits for
// that scroll to settle.
Result<Vec2> ScriptRunner::SteadyTouch(const std::function<Result<Node*>()>& find) {
  // A window still growing or a list still gliding would move the control under the finger, so
  // the touch waits until it holds still; one that never rests (a bobbing button) is touched
  // where it is after a while, as a child would.
  constexpr double kPatience = 0.5;
  // State carried between attempts: where the control was last time, which node it was, and since
  // when it could be touched without a break.
  std::optional<Vec2> previous;
  const Node* previous_node = nullptr;
  std::optional<double> touchable_since;
  Vec2 point;
  Status st = Until(options_.step_timeout, [&]() -> Status {
    auto node = find();
    auto at = node ? query_->TouchPoint(**node) : Result<Vec2>(node.error());
    if (!at) {
      // A control that is gone or can't be touched starts over: both the last point and the
      // patience count from its next appearance.
      previous.reset();
      touchable_since.reset();
      return at.error();
    }
    const double now = engine_->time().unscaled_time();
    // Patience belongs to one node. If `find` now returns another, its half second starts anew.
    if (previous_node != *node) touchable_since.reset();
    if (!touchable_since) touchable_since = now;
    // Steady means the same node at exactly the same point in two attempts in a row, so at least
    // one frame passes before a touch, even for a control at rest.
    const bool steady = previous && previous_node == *node && *previous == *at;
    previous = *at;
    previous_node = *node;
    // With a node first touchable at 2.0 s and still moving, attempts fail until 2.5 s; the first
    // one from then on takes the current point.
    if (!steady && now - *touchable_since < kPatience)
      return MakeError("'" + UiQuery::Describe(**node) + "' keeps moving");
    point = *at;
    return Status::Ok();
  });
  if (!st) return st.error();
  return point;
}

void ScriptRunner::Touch(PointerPhase phase, Vec2 at) {
  // A real touch where the host can give one (the browser), else an injected one.
  if (!HostTouch(phase, at)) engine_->Inject(PointerEvent{phase, 0, at});
}

// Down and up get a frame each, so the app handles the press before the release arrives.
void ScriptRunner::TapAt(Vec2 at) {
  Touch(PointerPhase::Down, at);
  engine_->RunFrame();
  Touch(PointerPhase::Up, at);
  engine_->RunFrame();
}

namespace {

// The whole process's CPU (every thread's, the GL driver's included), or the calling thread's
// alone, in seconds.
double CpuSeconds(int who = RUSAGE_SELF) {
  // User and system time are added; the microsecond parts are scaled to seconds.
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

}  // namespace

// Presses at `from`, moves to `to` in equal steps of one frame each, and lifts only if `release`
// is set. Without it the caller must remember `to` so that the finger can be lifted there later.
void ScriptRunner::DragBetween(Vec2 from, Vec2 to, bool release, int frames) {
  // A `frames` of 0 or less means the default from the options, and at least one move is made
  // whatever the two say.
  const int steps = std::max(1, frames > 0 ? frames : options_.drag_steps);
  Touch(PointerPhase::Down, from);
  engine_->RunFrame();
  // The figures of a drag (tools/web/stage-figures.mjs): from the first move to the last move's
  // frame, as the browser's runner measures the page's processes between the same touches. The
  // browser cannot see its own CPU, so there it prints the frames alone.
  static const bool figures = std::getenv("PENNYWHIM_DRAG_FIGURES") != nullptr;
  // Taken after the press frame, so the cost of the press is not part of the figures.
  const double cpu0 = figures ? CpuSeconds() : 0;
#ifdef RUSAGE_THREAD
  // Per-thread usage is not offered on every platform, so this reading and its use below share the
  // same guard.
  const double thread0 = figures ? CpuSeconds(RUSAGE_THREAD) : 0;
#endif
  const auto wall0 = std::chrono::steady_clock::now();
  const StillLayerCache& still = engine_->display().still_cache();
  // The counter keeps running across drags; the start value is subtracted later to get this drag's
  // share.
  const std::uint64_t draws0 = still.target_draws();
  std::size_t rectangles = 0;
  for (int i = 1; i <= steps; ++i) {
    // Counting from 1 leaves out the start point, already pressed, and ends exactly on `to`. From
    // x 100 to 200 in 4 steps the moves go to 125, 150, 175 and 200.
    const float t = static_cast<float>(i) / steps;
    Touch(PointerPhase::Move, from + (to - from) * t);
    engine_->RunFrame();
    // Read after each frame to keep the worst one, not the sum.
    rectangles = std::max(rectangles, still.drawn_rectangles());
  }
  if (figures) {
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    // Whether the still-layer cache served the drag: its targets drawn, rectangles redrawn.
    const auto draws = static_cast<unsigned long long>(still.target_draws() - draws0);
#ifdef __EMSCRIPTEN__
    std::fprintf(stderr,
                 "pennywhim: dragged %d frames in %.3f s (%llu still-layer target draws, at most "
                 "%zu rectangles a frame)\n",
                 steps, wall, draws, rectangles);
#else
    // Seconds over the whole drag turned into milliseconds a frame: 0.3 s of CPU over 20 steps
    // gives 15 ms.
    const double process = (CpuSeconds() - cpu0) * 1000 / steps;
#ifdef RUSAGE_THREAD
    // The app's own thread apart from the GL driver's rasterising threads (the browser's
    // renderer process against its GPU process).
    const double thread = (CpuSeconds(RUSAGE_THREAD) - thread0) * 1000 / steps;
#else
    const double thread = 0;
#endif
    std::fprintf(stderr,
                 "pennywhim: dragged %d frames in %.3f s, process CPU %.3f ms a frame, main thread "
                 "%.3f (%llu still-layer target draws, at most %zu rectangles a frame)\n",
                 steps, wall, process, thread, draws, rectangles);
#endif
  }
  // For a hold the finger stays down at `to`; Drag stores that point and Release lifts it.
  if (!release) return;
  Touch(PointerPhase::Up, to);
  engine_->RunFrame();
}

Status ScriptRunner::FingerFree() const {
  // held_ has a value exactly while a hold's finger is down.
  if (held_) return MakeError("the finger is still held down (release it first)");
  return Status::Ok();
}

// --- finding ----------------------------------------------------------------------------------

Result<Node*> ScriptRunner::ShownNode(const std::string& name) const {
  // Looks once and tells a missing node from a hidden one; waiting is up to the caller. When
  // several shown nodes share the name, Topmost chooses among them.
  std::vector<Node*> all = query_->Named(name);
  if (all.empty()) return MakeError("there is no node '" + name + "'");
  std::vector<Node*> shown = UiQuery::ShownOnly(all);
  if (shown.empty()) return MakeError("'" + name + "' is hidden");
  return query_->Topmost(shown);
}

Result<Node*> ScriptRunner::FocusedTextField() const {
  // The first focused field in tree order, searched only among shown nodes, so focus left on a
  // hidden field does not count.
  for (Node* n : AllShown(engine_->world())) {
    auto* field = n->GetComponent<InputField>();
    if (field && field->focused()) return n;
  }
  return MakeError("no text field is being edited (tap one first)");
}

// --- commands ---------------------------------------------------------------------------------

Status ScriptRunner::Screen(const std::string& name) {
  ScreenManager& screens = engine_->screens();
  const auto known = engine_->screen_registry().names();
  // A name the registry doesn't know can never become current, so it fails at once with the known
  // names instead of using up the whole timeout.
  if (std::find(known.begin(), known.end(), name) == known.end()) {
    std::string list;
    for (const auto& n : known) list += (list.empty() ? "" : ", ") + n;
    return MakeError("there is no screen '" + name + "' (" + list + ")");
  }
  // A screen becomes current only once its load has ended (a background load switches at the end
  // of the frame that finishes it); loads it starts of its own (the loading screen's) are its
  // business.
  Status st = Until(options_.screen_timeout, [&]() -> Status {
    // Compares the current name only. A failed load is added to the message but does not end the
    // wait, so a later load can still succeed.
    if (screens.current_name() == name) return Status::Ok();
    std::string why = "the screen is '" + screens.current_name() + "'";
    if (!screens.last_error().empty()) why += "; the last load failed: " + screens.last_error();
    return MakeError(why);
  });
  if (!st) return st;
  // Its controllers start in the screen's first frame.
  Frames(1);
  return Status::Ok();
}

// Touches the control whose binding calls `method`, with `arg` if one is given. Unlike Tap it
// doesn't depend on node names.
Status ScriptRunner::Press(const std::string& method, const std::optional<std::string>& arg) {
  const std::string named = method + (arg ? " " + *arg : "");
  auto at = SteadyTouch([&]() -> Result<Node*> {
    std::vector<Node*> all = query_->BoundTo(method, arg);
    std::vector<Node*> shown = UiQuery::ShownOnly(all);
    if (shown.empty()) {
      if (all.empty()) return MakeError("no control is bound to " + named);
      return MakeError("the controls bound to " + named + " are hidden (" + NameList(all) + ")");
    }
    // Without an argument the choice must not matter. Shown controls with arguments 1 and 2 are
    // refused as ambiguous, while several with the same argument collapse to one entry in the set
    // and Topmost picks.
    if (!arg) {
      std::set<std::string> args;
      for (Node* n : shown) args.insert(UiQuery::ArgText(*n, method));
      if (args.size() > 1) {
        std::string list;
        for (const auto& a : args) list += (list.empty() ? "" : ", ") + (a.empty() ? "none" : a);
        return MakeError("controls bound to " + method + " take different arguments (" + list +
                         "): name one");
      }
    }
    return query_->Topmost(shown);
  });
  if (!at) return at.error();
  TapAt(*at);
  return Status::Ok();
}

// ShownNode runs again on each attempt, so a control that appears or is replaced during the wait
// is still found.
Status ScriptRunner::Tap(const std::string& name) {
  auto at = SteadyTouch([&] { return ShownNode(name); });
  if (!at) return at.error();
  TapAt(*at);
  return Status::Ok();
}

// Touches the cell for a position counted from 0 in a picker list. The search, the scroll and the
// cell lookup are repeated each attempt, so the list may appear or fill up while the step waits.
Status ScriptRunner::Pick(int position, const std::optional<std::string>& list_name) {
  auto at = SteadyTouch([&]() -> Result<Node*> {
    std::vector<Node*> lists;
    std::vector<Node*> wanted;
    if (list_name) wanted = query_->Named(*list_name);
    for (Node* n : AllShown(engine_->world())) {
      auto* list = n->GetComponent<ListView>();
      if (!list || !list->is_active_and_enabled() || !list->data_source()) continue;
      // A data source that answers a negative count is not treated as a picker. Zero is a valid
      // count: such a list stays a candidate and fails below with "holds 0 positions".
      if (list->data_source()->PositionCount() < 0) continue;
      if (list_name && std::find(wanted.begin(), wanted.end(), n) == wanted.end()) continue;
      lists.push_back(n);
    }
    if (lists.empty())
      return MakeError(list_name ? "the picker list '" + *list_name + "' is not shown"
                                 : "no picker list is shown");
    // A list under an open window is shown but out of a finger's reach: not a candidate. With
    // none in reach, the touch below says what covers them.
    if (!list_name && lists.size() > 1) {
      std::vector<Node*> reachable;
      for (Node* n : lists)
        if (query_->Reachable(*n)) reachable.push_back(n);
      if (!reachable.empty()) lists = std::move(reachable);
    }
    if (lists.size() > 1)
      return MakeError("several picker lists are shown (" + NameList(lists) +
                       "): name one, pick N LIST");
    auto* list = lists.front()->GetComponent<ListView>();
    ListDataSource* source = list->data_source();
    const int count = source->PositionCount();
    // Valid positions run from 0 to count - 1: a list of 12 takes 11 and refuses 12. The refusal
    // is retried like other failures, since the source may still grow.
    if (position >= count) {
      return MakeError("'" + UiQuery::Describe(*lists.front()) + "' holds " +
                       std::to_string(count) + " positions");
    }
    // Scrolling comes before the lookup, because the cell is asked for only once its row has been
    // brought into view. If there is still no cell, the next attempt tries again a frame later.
    list->ScrollToRow(source->RowOfPosition(position));
    Node* cell = source->CellOfPosition(*list, position);
    if (!cell) return MakeError("position " + std::to_string(position) + " has no cell on screen");
    return cell;
  });
  if (!at) return at.error();
  TapAt(*at);
  return Status::Ok();
}

// Touches "Button_N" inside a scroll view, or the control within it bound to `method`. Index 3
// looks for "Button_3"; nodes of that name outside a scroll view are ignored.
Status ScriptRunner::Slot(int index, const std::optional<std::string>& method) {
  const std::string name = "Button_" + std::to_string(index);
  auto at = SteadyTouch([&]() -> Result<Node*> {
    std::vector<Node*> slots;
    for (Node* n : UiQuery::ShownOnly(query_->Named(name)))
      if (EnclosingScrollView(*n)) slots.push_back(n);
    if (slots.empty()) return MakeError("no scroll view shows a slot '" + name + "'");
    // The control to touch in each slot: the slot itself, or its control bound to `method`.
    std::vector<Node*> targets;
    if (method) {
      // Bound with any argument: the slot already says which control is meant.
      std::vector<Node*> bound = UiQuery::ShownOnly(query_->BoundTo(*method, std::nullopt));
      for (Node* slot : slots) {
        for (Node* control : bound) {
          // Climbs from the control to the root and keeps it if the slot is met on the way. It
          // starts at the control itself, so a slot that carries the binding counts too.
          for (Node* n = control; n; n = n->parent()) {
            if (n == slot) {
              targets.push_back(control);
              break;
            }
          }
        }
      }
      if (targets.empty())
        return MakeError("no shown slot '" + name + "' holds a control bound to " + *method);
    } else {
      targets = slots;
      // Slots within one scroll view are left to Topmost, but the same name in different scroll
      // views is ambiguous, and only a handler name can settle it.
      std::vector<Node*> strips;
      for (Node* slot : slots) {
        Node* strip = EnclosingScrollView(*slot)->node();
        if (std::find(strips.begin(), strips.end(), strip) == strips.end()) strips.push_back(strip);
      }
      if (strips.size() > 1)
        return MakeError("several strips show a slot '" + name + "' (" + NameList(strips) +
                         "): name the handler of the one meant");
    }
    Node* target = query_->Topmost(targets);
    // Climbs back from the target to its slot, so that the whole slot is scrolled into view and
    // not just the control. The loop needs no null check: each target is a slot or lies below one,
    // so the name is always met.
    Node* slot = target;
    while (slot->name() != name) slot = slot->parent();
    // Asked again on each attempt; SteadyTouch takes the touch point afterwards and so sees the
    // scrolled position.
    EnclosingScrollView(*slot)->ScrollIntoView(*slot);
    return target;
  });
  if (!at) return at.error();
  TapAt(*at);
  return Status::Ok();
}

// Serves all four drag and hold commands. Only the start is waited for; the end is worked out
// once, after the start has come to rest.
Status ScriptRunner::Drag(const ScriptStep& step) {
  const auto& w = step.words;
  const bool hold = step.command == ScriptCommand::HoldBy || step.command == ScriptCommand::HoldTo;
  auto from = SteadyTouch([&] { return ShownNode(w[0]); });
  if (!from) return from.error();
  Vec2 to;
  if (step.command == ScriptCommand::DragTo || step.command == ScriptCommand::HoldTo) {
    // The target is looked up once, so one that is missing or hidden at this moment fails the step
    // without a retry.
    auto target = ShownNode(w[2]);
    if (!target) return target.error();
    to = PointerDispatcher::WindowPositionOf(engine_->world(), **target, engine_->output_width(),
                                             engine_->output_height());
  } else {
    // Canvas units, y up; the window's y runs down.
    const float per_pixel =
        CanvasScaler(engine_->output_width(), engine_->output_height()).proportion();
    // Turns canvas units into window pixels. With a proportion of 0.5, k is 2, so a drag by 10 and
    // 20 moves 20 pixels right and 40 up, a window y change of -40. A proportion of 0 falls back
    // to 1.
    const float k = per_pixel > 0 ? 1 / per_pixel : 1;
    // std::stof throws on a word that is not a number, so these words must have been checked when
    // the script was parsed.
    to = *from + Vec2{std::stof(w[1]) * k, -std::stof(w[2]) * k};
  }
  DragBetween(*from, to, !hold, static_cast<int>(step.number));
  // Set only after the drag, at the point where the finger really rests, so that Release lifts it
  // there.
  if (hold) held_ = to;
  return Status::Ok();
}

Status ScriptRunner::Release() {
  // Checked first, as an Up without a Down before it would be a touch the app never saw begin.
  if (!held_) return MakeError("no finger is held down (hold one first)");
  Touch(PointerPhase::Up, *held_);
  held_.reset();
  engine_->RunFrame();
  return Status::Ok();
}

// Waits for a field to have focus before sending the text, since focus may come some frames after
// the tap. The text goes in as one event, not key by key.
Status ScriptRunner::TypeText(const std::string& text) {
  Status st = Until(options_.step_timeout, [&]() -> Status {
    auto field = FocusedTextField();
    return field ? Status::Ok() : Status(field.error());
  });
  if (!st) return st;
  engine_->Inject(TextInputEvent{text});
  engine_->RunFrame();
  return Status::Ok();
}

Status ScriptRunner::Enter() {
  Status st = Until(options_.step_timeout, [&]() -> Status {
    auto field = FocusedTextField();
    return field ? Status::Ok() : Status(field.error());
  });
  if (!st) return st;
  // Press and release go into separate frames, as with a tap, so the app sees the key go down
  // before it comes up.
  engine_->Inject(KeyEvent{true, Key::Enter});
  engine_->RunFrame();
  engine_->Inject(KeyEvent{false, Key::Enter});
  engine_->RunFrame();
  return Status::Ok();
}

// Needs no focused field or shown control, so it acts at once without a wait.
Status ScriptRunner::Back() {
  engine_->Inject(KeyEvent{true, Key::Back});
  engine_->RunFrame();
  engine_->Inject(KeyEvent{false, Key::Back});
  engine_->RunFrame();
  return Status::Ok();
}

Status ScriptRunner::Wait(double seconds) {
  // Measured in the engine's unscaled time, not the wall clock. The margin in the loop keeps
  // rounding in summed frame times from adding an extra frame. A quit ends the wait early without
  // an error; Run reports it if another step follows.
  const double until = engine_->time().unscaled_time() + seconds;
  while (engine_->time().unscaled_time() < until - 1e-6 && !engine_->quit_requested())
    engine_->RunFrame();
  return Status::Ok();
}

Status ScriptRunner::Expect(const std::string& name, const std::string& state) {
  return Until(options_.step_timeout, [&]() -> Status {
    std::vector<Node*> all = query_->Named(name);
    const bool shown = !UiQuery::ShownOnly(all).empty();
    // One shown node of the name is enough for "shown"; "hidden" means that nodes exist but none
    // is shown. `state` must be one of these three words, as no other can match.
    const std::string now = all.empty() ? "missing" : shown ? "shown" : "hidden";
    if (now == state) return Status::Ok();
    return MakeError("'" + name + "' is " + now);
  });
}

Status ScriptRunner::ExpectText(const std::string& name, const std::string& text) {
  return Until(options_.step_timeout, [&]() -> Status {
    auto all = query_->Named(name);
    auto shown = UiQuery::ShownOnly(all);
    if (shown.empty())
      return MakeError("'" + name + "' is " + (all.empty() ? "missing" : "hidden"));
    std::string seen;
    // Passes if any shown node of the name has exactly this text, case and spaces included. The
    // message quotes only the first node's text.
    for (Node* n : shown) {
      auto t = ShownText(*n);
      if (t && *t == text) return Status::Ok();
      if (seen.empty()) seen = t ? Quoted(*t) : "no text";
    }
    return MakeError("'" + name + "' shows " + seen);
  });
}

Status ScriptRunner::ExpectFiles(const std::string& dir, int count) {
  // Leading slashes are removed because joining a path with an absolute one drops the left side:
  // "/data" / "/pics" is "/pics", not "/data/pics".
  std::string relative = dir;
  while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
  const fs::path folder = relative.empty() ? options_.data_dir : options_.data_dir / relative;
  return Until(options_.step_timeout, [&]() -> Status {
    int files = 0;
    std::error_code ec;
    // Counts regular files directly in the folder, not in subfolders. A folder that doesn't exist
    // counts as 0 files, so expecting 0 passes there.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file(ec)) ++files;
    if (files == count) return Status::Ok();
    return MakeError(dir + " holds " + std::to_string(files) + " files");
  });
}

Status ScriptRunner::ExpectGallery(const std::string& extension, int count) {
  // The dot is optional and case is ignored: "PNG" becomes ".png" and also matches photo.PNG.
  // Unlike ExpectFiles, the search goes down into subfolders.
  std::string wanted = Lower(extension.front() == '.' ? extension : "." + extension);
  return Until(options_.step_timeout, [&]() -> Status {
    int files = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(options_.gallery_dir, ec), end; !ec && it != end;
         it.increment(ec)) {
      if (it->is_regular_file(ec) && Lower(it->path().extension().string()) == wanted) ++files;
    }
    if (files == count) return Status::Ok();
    return MakeError("the gallery holds " + std::to_string(files) + " " + wanted + " files");
  });
}

Status ScriptRunner::Shot(const std::string& file) {
  const fs::path path = options_.out_dir / file;
  std::error_code ec;
  // The error code is left unread on purpose of flow: the step's result comes from writing the
  // file itself. The parent is created because `file` may name a subfolder.
  fs::create_directories(path.parent_path(), ec);
  auto pixels = engine_->RenderAndRead();
  if (!pixels) return pixels.error();
  return PngCodec::EncodeFile(*pixels, path);
}

Status ScriptRunner::Tree(const std::string& file) {
  const fs::path path = options_.out_dir / file;
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  // Writes the engine's node tree as it stands, without running a frame first.
  return TreeDump::Write(*engine_, path);
}

Status ScriptRunner::ExpectShot(const std::string& file) {
  const fs::path path = options_.out_dir / file;
  // Read from out_dir, where Shot writes. It is loaded once, before the wait, so a missing file
  // fails immediately.
  auto earlier = PngCodec::DecodeFile(path);
  if (!earlier) return MakeError("no earlier shot " + file + ": " + earlier.error().message);
  // Both pictures are brought to the same pixel format and row order, so that equal byte offsets
  // mean the same pixel and channel.
  const Bitmap want = earlier->Converted(PixelFormat::Rgba8).WithRowOrder(RowOrder::TopFirst);
  return Until(options_.step_timeout, [&]() -> Status {
    auto now = engine_->RenderAndRead();
    if (!now) return now.error();
    const Bitmap seen = now->Converted(PixelFormat::Rgba8).WithRowOrder(RowOrder::TopFirst);
    // Must come before the comparison, which uses offsets from one picture to index the other.
    if (seen.width() != want.width() || seen.height() != want.height()) {
      return MakeError("the window is " + std::to_string(seen.width()) + " x " +
                       std::to_string(seen.height()) + ", " + file + " " +
                       std::to_string(want.width()) + " x " + std::to_string(want.height()));
    }
    const auto& a = seen.data();
    const auto& b = want.data();
    std::int64_t differ = 0;
    // Four bytes a pixel. A pixel differs when any one channel is off by more than shot_tolerance,
    // and the break counts it once however many channels are off.
    for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
      for (std::size_t c = 0; c < 4; ++c) {
        if (std::abs(int(a[i + c]) - int(b[i + c])) > options_.shot_tolerance) {
          ++differ;
          break;
        }
      }
    }
    const std::int64_t pixels = std::int64_t{seen.width()} * seen.height();
    // shot_spread is the share of pixels that may differ, rounded down: 100 x 50 pixels at 0.0005
    // gives 2.5, so 2 may differ and a third fails the attempt.
    const auto allowed =
        static_cast<std::int64_t>(static_cast<double>(pixels) * options_.shot_spread);
    if (differ <= allowed) return Status::Ok();
    return MakeError(std::to_string(differ) + " of " + std::to_string(pixels) +
                     " pixels differ from " + file + " (at most " + std::to_string(allowed) +
                     " may)");
  });
}

Status ScriptRunner::Restart() {
  if (!options_.restart) return MakeError("this run cannot restart the app");
  // The old engine is gone once the hook returns, whatever it answers; a finger held on it too.
  query_.reset();
  // Both are cleared before the hook runs, so nothing here still refers to the old engine while it
  // is torn down, and the new app starts with no finger down.
  held_.reset();
  auto started = options_.restart();
  if (!started) {
    // Null keeps RecordFailure and any later Run from using the engine that is gone.
    engine_ = nullptr;
    return MakeError("the app did not start again: " + started.error().message);
  }
  engine_ = *started;
  // Rebuilt on the new engine, after engine_ is set; the commands that follow search through it.
  query_.emplace(*engine_);
  return Status::Ok();
}

}  // namespace pw
