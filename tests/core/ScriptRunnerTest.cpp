// The scripted driver on a small screen of its own: two scrolling strips of slots named
// "Button_N" (the first with a delete control in each slot), a text field, an accept button and
// a dialog that covers the screen with its own accept button.
#include "platform/harness/ScriptRunner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/CallbackTable.h"
#include "platform/harness/Harness.h"
#include "platform/harness/ScriptParser.h"
#include "platform/harness/TempDirectory.h"
#include "platform/input/PointerDispatcher.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/TaskScheduler.h"
#include "platform/widgets/InputField.h"
#include "platform/widgets/ScrollView.h"
#include "tests/core/TestFiles.h"

namespace pw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Says which control each handler heard from, as the slot handlers of the app do: by the
// control pressed last.
class SlotRecorder : public Behaviour {
 public:
  // Entries are the handler name, a space and the path of the control, such as "OnClickSlot
  // Strip/Content/Button_9". Tests compare whole entries, and the path starts below the Canvas
  // root.
  std::vector<std::string> log;
  void PublishCallbacks(CallbackTable& t) override {
    for (const char* name : {"OnClickSlot", "OnClickDelete", "OnClickOther", "OnClickAccept"}) {
      // The name is captured by value: it is a pointer to a string literal, which outlives the
      // loop and this object.
      t.Add(name, [this, name] {
        // The control is looked up when the handler runs, not when it is registered, since many
        // slots share one handler name.
        Node* pressed = services()->pointers->selected();
        log.push_back(std::string(name) + " " + (pressed ? UiQuery::Describe(*pressed) : "?"));
      });
    }
    // The field is searched for from this behaviour's own node, without a null check, so a screen
    // using SlotRecorder needs an InputField named "Field" before this callback can run.
    t.Add("OnEndEdit",
          [this] { log.push_back("OnEndEdit " + node()->FindChild<InputField>("Field")->text()); });
  }
  const char* TypeName() const override { return "SlotRecorder"; }
};

// Builds the JSON of one coloured rectangle. The Image is there even without a handler; a null
// handler only leaves out the Clickable, so the box can serve as a strip or a field.
json Box(const std::string& name, float x, float y, float w, float h, const char* colour,
         const char* handler) {
  json node = {{"name", name},
               {"position", {x, y}},
               {"size", {w, h}},
               {"components", {{{"type", "Image"}, {"color", colour}}}}};
  if (handler) node["components"].push_back({{"type", "Clickable"}, {"onClick", handler}});
  return node;
}

// A strip 1000 units wide showing slots 300 apart, so slots from 3 on start out of view.
json Strip(const std::string& name, float y, int slots, const char* handler, bool with_delete) {
  // The content is pinned to the left edge of the strip and as tall as the strip, with 300 units
  // of width for each slot. Twelve slots make 3600 units, of which 1000 show, so 2600 can be
  // scrolled; four slots make 1200 and leave 200.
  json content = {{"name", "Content"},
                  {"anchors", {{"min", {0, 0}}, {"max", {0, 1}}}},
                  {"pivot", {0, 0.5}},
                  {"size", {300 * slots, 0}},
                  {"children", json::array()}};
  for (int i = 0; i < slots; ++i) {
    // Slot centres lie at 150, 450, 750, 1050 and so on, counted from the left edge of the
    // content. The centre of slot 3 is thus already past the 1000 visible units.
    json slot =
        Box("Button_" + std::to_string(i), 150 + 300 * i, 0, 280, 280, "#80c0ffff", handler);
    // Without this left anchor the x above would not be measured from the left edge of the
    // content.
    slot["anchors"] = {{"min", {0, 0.5}}, {"max", {0, 0.5}}};
    if (with_delete)
      slot["children"] = json::array({Box("Delete", 90, 90, 80, 80, "#ff4040ff", "OnClickDelete")});
    content["children"].push_back(slot);
  }
  // Only the viewport is placed on the screen. The ScrollView added to it refers to its content by
  // path, which must match the name "Content" given above.
  json strip = Box(name, 0, y, 1000, 300, "#ffffff40", nullptr);
  strip["components"].push_back({{"type", "ScrollView"},
                                 {"content", {{"node", name + "/Content"}}},
                                 {"horizontal", true},
                                 {"vertical", false}});
  // (A one-element brace list is an array for g++ and a copy for clang: say which.)
  strip["children"] = json::array({content});
  return strip;
}

// The nodes are arranged for ambiguity: two strips share slot names, and two accept buttons share
// both name and handler. A test can therefore check which one a step picks.
json Screen() {
  json field = Box("Field", 0, -600, 600, 100, "#ffffffff", nullptr);
  field["components"].push_back({{"type", "InputField"}, {"onEndEdit", "OnEndEdit"}});
  field["children"] = {{{"name", "Txt"},
                        {"anchors", "stretch"},
                        {"components", {{{"type", "Text"}, {"fontSize", 40}}}}}};
  // The dialog starts inactive and its Image stretches over the whole canvas. Once a test
  // activates it, the shade is what stops touches from reaching the nodes behind.
  json dialog = {{"name", "Dialog"},
                 {"anchors", "stretch"},
                 {"size", {0, 0}},
                 {"active", false},
                 {"components", {{{"type", "Image"}, {"color", "#00000080"}}}},
                 {"children", {Box("Accept", 0, -700, 300, 100, "#40ff40ff", "OnClickAccept")}}};
  // The dialog is the last child and so lies over its siblings; the covering tests depend on that
  // order. The recorder sits on the root, where log() looks for it.
  json root = {{"name", "Canvas"},
               {"anchors", "stretch"},
               {"components", {{{"type", "SlotRecorder"}}}},
               {"children",
                {{{"name", "Background"},
                  {"anchors", "stretch"},
                  {"components", {{{"type", "Image"}, {"color", "#202030ff"}}}}},
                 Strip("Strip", 500, 12, "OnClickSlot", true),
                 Strip("Other", -200, 4, "OnClickOther", false),
                 field,
                 Box("Accept", 0, -800, 300, 100, "#40ff40ff", "OnClickAccept"),
                 dialog}}};
  return {{"template", 1}, {"root", root}};
}

// Gives each test its own app, resource folder and output folder. Tests act on the app through
// Play() and then read log() or the nodes to see what the steps really did.
class ScriptRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screen must be on disk before the harness starts, because the app opens it by the path
    // registered in StartHarness().
    files_.Write("Screens/Slots.json", Screen().dump());
    auto h = StartHarness();
    ASSERT_TRUE(h.ok()) << h.error().message;
    h_ = std::move(h).value();
    auto out = TempDirectory::Create("pennywhim-play-test");
    ASSERT_TRUE(out.ok());
    out_ = std::make_unique<TempDirectory>(std::move(out).value());
    h_->RunFrames(2);
  }

  // Kept apart from SetUp() so that the restart test can start a second app from the same files.
  // The component type and the screen are registered in the setup hook, since the screen's JSON
  // names SlotRecorder.
  Result<std::unique_ptr<Harness>> StartHarness() {
    return Harness::Start(
        {.screen = "Slots", .resource_root = files_.root(), .setup = [](Engine& e) {
           e.components().Register<SlotRecorder>("SlotRecorder");
           e.screen_registry().Register({"Slots", "Screens/Slots", nullptr});
         }});
  }

  // Runs the script; its error message, or "" when every step held.
  std::string Play(const std::string& text, std::function<Result<Engine*>()> restart = nullptr) {
    // Parse errors and failed steps come back through the same string, so a test that expects a
    // message does not show by itself which stage gave it.
    auto script = ScriptParser::Parse(text, "t.pwscript");
    if (!script) return script.error().message;
    // A step has half a second of app time to succeed, which is what the waiting tests measure
    // against. Without a restart function the script cannot restart the app.
    PlayOptions options{.out_dir = out_->path(),
                        .data_dir = h_->data_dir(),
                        .gallery_dir = out_->path() / "gallery",
                        .screen_timeout = 1,
                        .step_timeout = 0.5,
                        .real_time_floor = real_time_floor_,
                        .restart = std::move(restart)};
    // Each call makes a new runner. What lasts from one Play() to the next lives in the app or in
    // the output folder: scroll positions, a pressed finger, saved shots.
    ScriptRunner runner(h_->engine(), options);
    Status st = runner.Run(*script);
    return st ? "" : st.error().message;
  }
  // Looks the recorder up on every call, so after a restart it returns the log of the new app. A
  // reference kept from before a restart would dangle.
  std::vector<std::string>& log() { return h_->Find<SlotRecorder>("Canvas")->log; }
  // Failing steps here fail at once unless a test asks for the real-time floor.
  double real_time_floor_ = 0;

  // Members are destroyed in reverse order, so the app goes away while the files object behind its
  // resource root still exists.
  testing::TestFiles files_;
  std::unique_ptr<Harness> h_;
  std::unique_ptr<TempDirectory> out_;
};

TEST_F(ScriptRunnerTest, SlotsScrollIntoViewThenTheSlotOrItsControlIsPressed) {
  struct Case {
    const char* step;
    const char* heard;  // empty: the step fails with `error`
    const char* error;
  };
  // Only Strip has slots above 3, so "slot 9" needs no handler, while "slot 0" exists in both
  // strips and is refused without one. A handler may also belong to a control inside the slot:
  // OnClickDelete presses the Delete child, not the slot.
  const Case cases[] = {
      {"slot 9", "OnClickSlot Strip/Content/Button_9", ""},
      {"slot 0 OnClickSlot", "OnClickSlot Strip/Content/Button_0", ""},
      {"slot 0", "",
       "t.pwscript:1: slot 0: several strips show a slot 'Button_0' (Strip, Other): name the "
       "handler of the one meant"},
      {"slot 11 OnClickDelete", "OnClickDelete Strip/Content/Button_11/Delete", ""},
      // Both strips show a Button_3: the handler chooses the strip.
      {"slot 3 OnClickOther", "OnClickOther Other/Content/Button_3", ""},
      {"slot 3 OnClickDelete", "OnClickDelete Strip/Content/Button_3/Delete", ""},
      {"slot 12", "", "t.pwscript:1: slot 12: no scroll view shows a slot 'Button_12'"},
      {"slot 5 OnClickOther", "",
       "t.pwscript:1: slot 5 OnClickOther: no shown slot 'Button_5' holds a control bound to "
       "OnClickOther"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // The log gathers across steps, so it is emptied to let each case be compared with exactly one
    // entry, or with none when the step fails.
    log().clear();
    const std::string error = Play(c.step);
    EXPECT_EQ(error, c.error);
    if (*c.heard) {
      EXPECT_EQ(log(), std::vector<std::string>{c.heard});
    } else {
      EXPECT_TRUE(log().empty());
    }
  }
  // The strip was left showing the slot pressed last in it.
  const auto& view = *h_->Find<ScrollView>("Strip");
  // The last press in Strip was on slot 3, after slot 11 had pulled it almost to the right end.
  // Centring slot 3 would scroll 1050 - 500 = 550 of 2600 units, about 0.21; the loose bounds only
  // rule out both ends.
  EXPECT_GT(view.horizontal_normalized_position(), 0.1f);
  EXPECT_LT(view.horizontal_normalized_position(), 0.9f);
}

TEST_F(ScriptRunnerTest, PressFindsTheControlOnTopAndIsBlockedByWhatCoversIt) {
  // The dialog is still inactive, so its button with the same handler is no candidate.
  EXPECT_EQ(Play("press OnClickAccept"), "");
  EXPECT_EQ(log(), std::vector<std::string>{"OnClickAccept Accept"});

  // The dialog's accept button shares the handler name: the one on top wins, and nothing of the
  // screen below it can be reached.
  h_->Find("Dialog")->SetActive(true);
  log().clear();
  EXPECT_EQ(Play("press OnClickAccept"), "");
  EXPECT_EQ(log(), std::vector<std::string>{"OnClickAccept Dialog/Accept"});
  // Field is active and on the screen, yet the step fails: what counts is the node that would
  // receive the touch at that place.
  EXPECT_EQ(Play("tap Field"), "t.pwscript:1: tap Field: 'Field' is covered by 'Dialog'");
  EXPECT_EQ(Play("slot 7"),
            "t.pwscript:1: slot 7: 'Strip/Content/Button_7' is covered by 'Dialog'");
  // Paths start below the root, so "Canvas/Accept" names nothing. The frames step before it shows
  // that the message carries the line of the failing step.
  EXPECT_EQ(Play("frames 1\ntap Canvas/Accept"),
            "t.pwscript:2: tap Canvas/Accept: there is no node 'Canvas/Accept'");
  EXPECT_EQ(Play("tap Accept"), "") << "a name finds the node drawn on top";
  h_->Find("Dialog")->SetActive(false);
  // The refused "slot 7" had already scrolled the strip, so slot 0, visible at the start, is now
  // out of view. Tap does not scroll to its node as slot does, and the dialog is closed here so
  // that scrolling is the only reason left.
  EXPECT_EQ(Play("tap Strip/Content/Button_0"),
            "t.pwscript:1: tap Strip/Content/Button_0: 'Strip/Content/Button_0' is scrolled out of "
            "the view of 'Strip'");
  h_->Find("Dialog")->SetActive(true);
  // Two entries, from the press and the tap on the dialog's button; the refused steps in between
  // reached no handler.
  EXPECT_EQ(log().size(), 2u);

  h_->Find("Dialog")->SetActive(false);
  EXPECT_EQ(Play("press OnClickNothing"),
            "t.pwscript:1: press OnClickNothing: no control is "
            "bound to OnClickNothing");
  // The argument is part of the match: the button is bound to OnClickAccept without one, so asking
  // for argument 1 finds nothing.
  EXPECT_EQ(Play("press OnClickAccept 1"),
            "t.pwscript:1: press OnClickAccept 1: no control is bound to OnClickAccept 1");
  // A node under an inactive parent is still found, and is reported as hidden rather than as not
  // existing.
  EXPECT_EQ(Play("tap Dialog/Accept"),
            "t.pwscript:1: tap Dialog/Accept: 'Dialog/Accept' is hidden");
}

TEST_F(ScriptRunnerTest, AMovingControlIsTouchedOnceStillOrAfterAWhile) {
  Node* accept = h_->Find("Accept");
  // Moves a node 4 units each frame. The coroutine takes its inputs as parameters, which are
  // copied into its frame, so it does not depend on captures of the lambda.
  auto moves = [](Node* node, int frames) -> Task {
    for (int i = 0; i < frames; ++i) {
      node->set_position(node->position() + Vec3{4, 0, 0});
      co_await NextFrame();
    }
  };
  struct Case {
    int frames;         // how long the control moves
    double min_waited;  // seconds of app time before the touch
  };
  // At 60 frames to the second, 10 moving frames take about 0.17 s, and the press may not come
  // earlier. The second control practically never stops, so the press goes ahead once the step's
  // 0.5 s have passed, and still hits it.
  const Case cases[] = {{10, 10 / 60.0}, {100000, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    log().clear();
    h_->engine().tasks().Start(*h_->Find<SlotRecorder>("Canvas"), "Move", moves(accept, c.frames));
    const double before = h_->engine().time().unscaled_time();
    EXPECT_EQ(Play("press OnClickAccept"), "");
    EXPECT_GE(h_->engine().time().unscaled_time() - before, c.min_waited);
    EXPECT_EQ(log(), std::vector<std::string>{"OnClickAccept Accept"});
    // The long movement would otherwise go on after its case; the short one has already ended by
    // itself.
    h_->engine().tasks().Stop("Move");
  }
}

TEST_F(ScriptRunnerTest, AHeldFingerStaysDownUntilReleasedAndBlocksOtherTouches) {
  // Held: the press stays on the slot and the strip follows the finger, so a shot can show it.
  auto& view = *h_->Find<ScrollView>("Strip");
  const float start = view.horizontal_normalized_position();
  // The script ends without a release, which is allowed. Dragging 200 units to the left moves the
  // content left, so the scroll position grows.
  EXPECT_EQ(Play("hold Strip/Content/Button_1 -200 0"), "");
  EXPECT_NE(h_->engine().pointers().Pressed(0), nullptr);
  EXPECT_GT(view.horizontal_normalized_position(), start);
  // No script step lifts this finger, so the test injects the Up itself and runs a frame for it to
  // be handled before the cases begin.
  h_->engine().Inject(PointerEvent{PointerPhase::Up, 0, {0, 0}});
  h_->RunFrames(1);

  struct Case {
    const char* script;
    const char* error;
  };
  // While a finger is held, tap, press and another hold are refused, and release needs a finger
  // that is down. In the second case the tap after the release succeeds but logs nothing, as the
  // field reports only the end of an edit.
  const Case cases[] = {
      {"hold Accept 0 80\nrelease", ""},
      {"hold Field to Accept\nrelease\ntap Field", ""},
      {"hold Field 0 50\ntap Field",
       "t.pwscript:2: tap Field: the finger is still held down (release it first)"},
      {"hold Field 0 50\npress OnClickAccept",
       "t.pwscript:2: press OnClickAccept: the finger is still held down (release it first)"},
      {"hold Field 0 50\nhold Field 0 50",
       "t.pwscript:2: hold Field 0 50: the finger is still held down (release it first)"},
      {"release", "t.pwscript:1: release: no finger is held down (hold one first)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    log().clear();
    EXPECT_EQ(Play(c.script), c.error);
    EXPECT_TRUE(log().empty()) << "a held finger that moved is no tap";
    // Cases that fail stop with the finger still down. This lifts it so that the next case starts
    // with none pressed.
    h_->engine().Inject(PointerEvent{PointerPhase::Up, 0, {0, 0}});
    h_->RunFrames(1);
  }
}

TEST_F(ScriptRunnerTest, TypedTextGoesToTheFieldBeingEdited) {
  // Type and enter have no target of their own and act on the field being edited, so they fail
  // until a tap has put one into editing.
  EXPECT_EQ(Play("type \"no field\""),
            "t.pwscript:1: type \"no field\": no text field is being edited (tap one first)");
  EXPECT_EQ(Play("enter"), "t.pwscript:1: enter: no text field is being edited (tap one first)");
  EXPECT_EQ(Play("tap Field\n"
                 "type \"Héllo ไทย\"\n"
                 "expect-text Field \"Héllo ไทย\"\n"
                 "enter\n"),
            "");
  // Enter ends the edit: the handler hears the whole text once, with accented and Thai letters
  // intact, and the field loses focus.
  EXPECT_EQ(log(), std::vector<std::string>{"OnEndEdit Héllo ไทย"});
  EXPECT_FALSE(h_->Find<InputField>("Field")->focused());
}

TEST_F(ScriptRunnerTest, ExpectationsWaitForTheirStateThenFail) {
  fs::create_directories(h_->data_dir() / "Avatar");
  std::ofstream(h_->data_dir() / "Avatar" / "0") << "x";
  std::ofstream(h_->data_dir() / "Avatar" / "1") << "x";
  // A folder beside the two files, so that "expect-files /Avatar 2" fails if folders are counted.
  fs::create_directories(h_->data_dir() / "Avatar" / "folders-do-not-count");
  // The gallery is searched through its subfolders, and extensions match in any case: ".gif" must
  // find b.GIF two folders down.
  fs::create_directories(out_->path() / "gallery" / "Pennywhim" / "Movies");
  std::ofstream(out_->path() / "gallery" / "Pennywhim" / "a.png") << "x";
  std::ofstream(out_->path() / "gallery" / "Pennywhim" / "Movies" / "b.GIF") << "x";

  struct Case {
    const char* step;
    const char* error;  // after t.pwscript:1: and the step
  };
  // A leading slash on a folder and a leading dot on an extension make no difference. Nothing here
  // creates Scene, and it counts as 0 files. Failing rows give the state that was found, not only
  // the one expected.
  const Case cases[] = {
      {"expect Field shown", ""},
      {"expect Dialog hidden", ""},
      {"expect Nobody missing", ""},
      {"expect Dialog/Accept hidden", ""},
      {"expect Field hidden", "'Field' is shown"},
      {"expect Dialog shown", "'Dialog' is hidden"},
      {"expect Nobody shown", "'Nobody' is missing"},
      {"expect-files /Avatar 2", ""},
      {"expect-files Avatar 3", "Avatar holds 2 files"},
      {"expect-files Scene 0", ""},
      {"expect-gallery png 1", ""},
      {"expect-gallery .gif 1", ""},
      {"expect-gallery jpg 1", "the gallery holds 0 .jpg files"},
      {"expect-text Field \"\"", ""},
      {"expect-text Field \"x y\"", "'Field' shows \"\""},
      {"screen Slots", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // Waiting is measured in app time, so the bounds below do not depend on how fast the machine
    // draws.
    const double before = h_->engine().time().unscaled_time();
    const std::string error = Play(c.step);
    const double waited = h_->engine().time().unscaled_time() - before;
    if (*c.error) {
      EXPECT_EQ(error, std::string("t.pwscript:1: ") + c.step + ": " + c.error);
      // The small tolerance absorbs rounding from adding up frame times.
      EXPECT_GE(waited, 0.5 - 1e-6) << "a failing check waits for its state first";
    } else {
      EXPECT_EQ(error, "");
      EXPECT_LT(waited, 0.1) << "a check that holds costs no time";
    }
  }
  EXPECT_EQ(Play("screen Elsewhere"),
            "t.pwscript:1: screen Elsewhere: there is no screen 'Elsewhere' (Slots)");
  // A later state is waited for: the dialog opens after a while.
  bool opened = false;
  // The node and the flag are passed as arguments, not captured: the lambda is a temporary that is
  // gone once this statement ends, while the coroutine resumes later and keeps its own copies of
  // the parameters.
  h_->engine().tasks().Start(*h_->Find<SlotRecorder>("Canvas"), "Open",
                             [](Node* dialog, bool* flag) -> Task {
                               // Shorter than the 0.5 s a step waits, so the expectation below
                               // must first find the dialog hidden and then see it open.
                               co_await Seconds(0.3);
                               dialog->SetActive(true);
                               *flag = true;
                             }(h_->Find("Dialog"), &opened));
  EXPECT_EQ(Play("expect Dialog shown"), "");
  EXPECT_TRUE(opened);
}

TEST_F(ScriptRunnerTest, WorkOnAnotherThreadGetsTheStepsTimeInRealSecondsToo) {
  // Undrawn frames pass the step's half second of app time in a few milliseconds; a worker that
  // takes a fifth of a real second (an encoder, a writer) must still be waited for.
  Node* dialog = h_->Find("Dialog");
  // The poster is fetched here, before the thread starts. The worker itself never touches the
  // node; it only hands over a function that does, which runs on the main thread.
  std::thread worker([dialog, post = h_->engine().main_thread().Poster()] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    post([dialog] { dialog->SetActive(true); });
  });
  // The result is stored rather than checked at once, because the worker must be joined first:
  // destroying a joinable thread ends the program. The floor is 0 in this test, so 200 ms has to
  // fit into the step's own 0.5 s counted in real time.
  const std::string error = Play("expect Dialog shown");
  worker.join();
  EXPECT_EQ(error, "");
}

TEST_F(ScriptRunnerTest, WorkOnAnotherThreadGetsTheRealTimeFloorOnABusyMachine) {
  // The same worker slowed past the step's half second, as on a loaded two-core runner: the
  // floor still waits for it.
  real_time_floor_ = 5;
  Node* dialog = h_->Find("Dialog");
  std::thread worker([dialog, post = h_->engine().main_thread().Poster()] {
    // 1.2 s is longer than the step's 0.5 s and well below the floor of 5 s, so only the floor can
    // make this step succeed.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    post([dialog] { dialog->SetActive(true); });
  });
  const std::string error = Play("expect Dialog shown");
  worker.join();
  EXPECT_EQ(error, "");
}

TEST_F(ScriptRunnerTest, ARestartEndsTheAppAndTheStepsAfterItDriveTheNewOne) {
  // Play() got no restart function here, and the step reports that instead of being skipped.
  EXPECT_EQ(Play("restart"), "t.pwscript:1: restart: this run cannot restart the app");

  int restarts = 0;
  // Kept for comparing addresses only; the engine it points to is gone after the first restart.
  const Engine* before = &h_->engine();
  // The old app is destroyed before the new one starts, so the two never run side by side. The new
  // harness stays in h_, which owns the engine whose pointer the runner gets back and drives from
  // then on.
  auto restart = [&]() -> Result<Engine*> {
    ++restarts;
    h_.reset();
    auto h = StartHarness();
    if (!h) return h.error();
    h_ = std::move(h).value();
    return &h_->engine();
  };
  // The old run left its dialog open; the new one starts with it closed, and taps reach it.
  h_->Find("Dialog")->SetActive(true);
  // The first expect proves that the dialog was open before the restart, so finding it hidden
  // afterwards shows a new app and not an unchanged one. The second restart follows a slot press
  // to check that its entry is gone from the log.
  EXPECT_EQ(Play("expect Dialog shown\n"
                 "restart\n"
                 "screen Slots\n"
                 "expect Dialog hidden\n"
                 "slot 9\n"
                 "restart\n"
                 "press OnClickAccept\n",
                 restart),
            "");
  EXPECT_EQ(restarts, 2);
  EXPECT_NE(&h_->engine(), before);
  EXPECT_EQ(log(), std::vector<std::string>{"OnClickAccept Accept"}) << "only the last run's taps";

  // A start that fails ends the journey there, naming why.
  auto fails = [&]() -> Result<Engine*> {
    // Counts the attempt and leaves h_ as it is, so the current app stays usable for the rest of
    // the test.
    ++restarts;
    return MakeError("no display");
  };
  EXPECT_EQ(Play("restart\nexpect Dialog hidden\nrestart\n", fails),
            "t.pwscript:1: restart: the app did not start again: no display");
  // Two restarts from before and one failed attempt. A count of 4 would mean that the script had
  // gone on to its last line.
  EXPECT_EQ(restarts, 3);
}

TEST_F(ScriptRunnerTest, AShotIsComparedWithAnEarlierOneOfTheRun) {
  // The step creates the folder "same" by itself, and the later calls find the picture in the
  // output folder although each uses a new runner.
  EXPECT_EQ(Play("shot same/a.png\nframes 3\nexpect-shot same/a.png"), "");
  // rfind with position 0 tests only whether the message begins this way, as more text may follow.
  EXPECT_EQ(Play("expect-shot none.png")
                .rfind("t.pwscript:1: expect-shot none.png: no earlier "
                       "shot none.png",
                       0),
            0u);
  // The dialog's shade over the whole screen is no small difference, and it is waited out.
  h_->Find("Dialog")->SetActive(true);
  const double before = h_->engine().time().unscaled_time();
  const std::string error = Play("expect-shot same/a.png");
  EXPECT_EQ(error.rfind("t.pwscript:1: expect-shot same/a.png: ", 0), 0u) << error;
  // The output is 540 x 960 = 518400 pixels, and a thousandth of them, rounded down to 518, may
  // differ. How many do differ depends on the drawing, so only the fixed end of the message is
  // compared.
  EXPECT_NE(error.find(" of 518400 pixels differ from same/a.png (at most 518 may)"),
            std::string::npos)
      << error;
  EXPECT_GE(h_->engine().time().unscaled_time() - before, 0.5 - 1e-6);
  h_->Find("Dialog")->SetActive(false);
  EXPECT_EQ(Play("expect-shot same/a.png"), "");
  EXPECT_EQ(Play("expect-shot ../a.png"),
            "t.pwscript:1: expect-shot ../a.png: '../a.png' must be a relative path inside the "
            "output folder");
}

TEST_F(ScriptRunnerTest, ATreeDumpNamesNodesStatesRectanglesAndHandlers) {
  // An assertion, because the lines below read the file that this step writes.
  ASSERT_EQ(Play("tree dumps/t.json\nshot dumps/t.png"), "");
  std::ifstream in(out_->path() / "dumps" / "t.json");
  json tree = json::parse(in);
  EXPECT_EQ(tree["screen"], "Slots");
  json canvas = tree["roots"][0];
  EXPECT_EQ(canvas["name"], "Canvas");
  // Finds a direct child by name and returns a copy, or a null value when there is none.
  auto child = [](const json& node, const std::string& name) {
    for (const auto& c : node["children"])
      if (c["name"] == name) return c;
    return json();
  };
  // The rectangle follows from the layout in canvas units. The strip's left edge is at 540 - 500 =
  // 40, the slot's centre 450 further at 490, and its left side at 350, or 175 pixels. From the
  // top it is 960 - 500 - 140 = 320, or 160 pixels.
  json slot = child(child(child(canvas, "Strip"), "Content"), "Button_1");
  EXPECT_EQ(slot["path"], "Strip/Content/Button_1");
  EXPECT_EQ(slot["shown"], true);
  EXPECT_EQ(slot["handlers"], json::parse(R"([{"event":"onClick","method":"OnClickSlot"}])"));
  // 540 x 960 pixels for the 1080 x 1920 canvas: the slot is 140 pixels square.
  EXPECT_EQ(slot["rect"], json::parse("[175, 160, 140, 140]"));
  // Handlers are listed for more than clicks: the field names its OnEndEdit, and its empty text is
  // written as "" rather than left out.
  json field = child(canvas, "Field");
  EXPECT_EQ(field["handlers"][0]["method"], "OnEndEdit");
  EXPECT_EQ(field["text"], "");
  // Hidden nodes stay in the tree but carry no rectangle, so a reader of the dump must check
  // "shown" before using "rect".
  EXPECT_EQ(child(canvas, "Dialog")["shown"], false);
  EXPECT_FALSE(child(canvas, "Dialog").contains("rect"));
  EXPECT_TRUE(fs::file_size(out_->path() / "dumps" / "t.png") > 0);
}

}  // namespace
}  // namespace pw
