// Pointer events: taps, the drag threshold, enter/exit, the wheel, single touch and the selected
// control, on nodes built in code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/PointerDispatcher.h"
#include "platform/input/PointerEvents.h"
#include "tests/widgets/WidgetTestSupport.h"

namespace pw::testing {
namespace {

// Handlers append "who:what" to one log in the order they fire, so several nodes sharing a
// Recorder can be checked for order across nodes. They capture its address, so it must stay in
// place while events are delivered.
struct Recorder {
  std::vector<std::string> log;
  void Attach(PointerEvents& e, const std::string& who, bool drags = true) {
    auto add = [this, who](const char* what) {
      return [this, who, what](const PointerEventData&) { log.push_back(who + ":" + what); };
    };
    e.on_down = add("down");
    e.on_up = add("up");
    e.on_click = add("click");
    e.on_enter = add("enter");
    e.on_exit = add("exit");
    e.on_scroll = add("scroll");
    // With drags false the three drag callbacks stay unset, which lets a drag starting on this
    // node go to an ancestor that has them.
    if (drags) {
      e.on_drag_begin = add("begin");
      e.on_drag = add("drag");
      e.on_drag_end = add("end");
    }
  }
  int Count(const std::string& entry) const {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
  }
};

TEST(PointerEvents, DragThresholdIsHalfACentimetreOfTheScreen) {
  // Half a centimetre is 0.5 / 2.54 inch: 96 dpi gives about 18.9 pixels and 254 dpi gives 50.
  EXPECT_NEAR(PointerDispatcher::DragThresholdForDpi(96), 18.9f, 0.05f);
  EXPECT_NEAR(PointerDispatcher::DragThresholdForDpi(254), 50.0f, 0.01f);
  auto h = StartBare();
  // The headless display reports no density, so the desktop default of 96 dpi applies.
  EXPECT_NEAR(h->engine().pointers().drag_threshold(), 18.9f, 0.05f);
}

// A move shorter than the threshold stays a tap; a longer one is a drag and no click.
TEST(PointerEvents, TapIsAClickAndAMovePastTheThresholdIsADrag) {
  struct Case {
    float dpi;
    float move_pixels;
    bool drag;
  };
  // The same 25 pixel move is a drag at 96 dpi, past 18.9, but still a tap at 254 dpi, where the
  // limit is 50.
  const Case cases[] = {
      {96, 0, false}, {96, 15, false}, {96, 25, true}, {254, 25, false}, {254, 60, true}};
  for (const Case& c : cases) {
    auto h = StartBare();
    h->engine().pointers().set_drag_threshold(PointerDispatcher::DragThresholdForDpi(c.dpi));
    Node* box = AddBox(*Root(*h), "Box", {0, 0}, {600, 600});
    Recorder r;
    r.Attach(box->AddComponent<PointerEvents>(), "box");
    h->RunFrames(1);
    Vec2 at = WindowOf(*h, *box);
    Press(*h, at);
    // The first half of the move stays under the threshold in each case (12.5 of 18.9, 30 of 50),
    // so it is the second step that starts a drag. The offsets are added directly because the
    // threshold is in window pixels, not canvas units.
    MoveTo(*h, at + Vec2{c.move_pixels / 2, 0});
    MoveTo(*h, at + Vec2{c.move_pixels, 0});
    Release(*h, at + Vec2{c.move_pixels, 0});
    SCOPED_TRACE("dpi " + std::to_string(c.dpi) + " move " + std::to_string(c.move_pixels));
    EXPECT_EQ(r.Count("box:down"), 1);
    EXPECT_EQ(r.Count("box:up"), 1);
    // The release is reported either way; only the click is withheld once the press has become a
    // drag.
    EXPECT_EQ(r.Count("box:click"), c.drag ? 0 : 1);
    EXPECT_EQ(r.Count("box:begin"), c.drag ? 1 : 0);
    EXPECT_EQ(r.Count("box:end"), c.drag ? 1 : 0);
  }
}

TEST(PointerEvents, DragGoesToTheNearestDragHandlerAndReleasesThePressedChild) {
  auto h = StartBare();
  Node* panel = AddBox(*Root(*h), "Panel", {0, 0}, {800, 800});
  Node* item = AddBox(*panel, "Item", {0, 0}, {300, 300});
  Recorder r;
  r.Attach(panel->AddComponent<PointerEvents>(), "panel");
  // The item handles presses but not drags, so the panel above it is the nearest node able to take
  // the drag.
  r.Attach(item->AddComponent<PointerEvents>(), "item", /*drags=*/false);
  h->RunFrames(1);
  DragBy(*h, WindowOf(*h, *item), {0, 200}, 4);
  // The item hears its release as soon as the panel takes the drag, and no click.
  std::vector<std::string> presses;
  // Enter and exit are not the subject here, and the number of ":drag" entries depends on how the
  // move is split into steps. Dropping them leaves a fixed sequence; "panel:begin" and "panel:end"
  // don't contain ":drag" and stay in.
  for (const auto& e : r.log)
    if (e.find("enter") == std::string::npos && e.find("exit") == std::string::npos &&
        e.find(":drag") == std::string::npos)
      presses.push_back(e);
  // The order matters: "item:up" comes before "panel:begin", so the child is no longer pressed
  // when the drag starts.
  EXPECT_EQ(presses,
            (std::vector<std::string>{"item:down", "item:up", "panel:begin", "panel:end"}));
  EXPECT_GT(r.Count("panel:drag"), 1);
}

TEST(PointerEvents, MouseEntersAndExitsAlongTheHierarchy) {
  auto h = StartBare();
  Node* panel = AddBox(*Root(*h), "Panel", {0, 0}, {800, 800});
  Node* item = AddBox(*panel, "Item", {200, 0}, {200, 200});
  Recorder r;
  r.Attach(panel->AddComponent<PointerEvents>(), "panel");
  r.Attach(item->AddComponent<PointerEvents>(), "item");
  h->RunFrames(1);
  // The panel reaches 400 units from its centre, so 700 is well clear of it. Starting there makes
  // the first enter come from the move onto the panel.
  const Vec2 outside = WindowOf(*h, *panel) + WindowDelta(*h, {0, 700});
  MoveTo(*h, outside);
  // The item covers x from 100 to 300 in the panel, so -200 touches the panel alone.
  MoveTo(*h, WindowOf(*h, *panel) + WindowDelta(*h, {-200, 0}));  // on the panel only
  MoveTo(*h, WindowOf(*h, *item));                                // onto the item
  MoveTo(*h, WindowOf(*h, *item));                                // still there
  MoveTo(*h, outside);
  // Moving onto the child doesn't exit the parent, and a repeated move inside the item adds
  // nothing. Leaving both at once exits the child before its parent.
  EXPECT_EQ(r.log,
            (std::vector<std::string>{"panel:enter", "item:enter", "item:exit", "panel:exit"}));
}

TEST(PointerEvents, WheelReachesTheScrollHandlerUnderTheMouse) {
  auto h = StartBare();
  Node* a = AddBox(*Root(*h), "A", {-300, 0}, {400, 400});
  Node* b = AddBox(*Root(*h), "B", {300, 0}, {400, 400});
  Recorder r;
  r.Attach(a->AddComponent<PointerEvents>(), "a");
  r.Attach(b->AddComponent<PointerEvents>(), "b");
  h->RunFrames(1);
  // The wheel event below is given only a scroll amount, so this move is what decides that B
  // receives it. A and B don't overlap: they cover x from -500 to -100 and from 100 to 500.
  MoveTo(*h, WindowOf(*h, *b));
  h->engine().Inject(WheelEvent{{0, 1}});
  h->RunFrames(1);
  EXPECT_EQ(r.Count("b:scroll"), 1);
  EXPECT_EQ(r.Count("a:scroll"), 0);
}

TEST(PointerEvents, SingleTouchIgnoresASecondFingerAndSelectedIsTheLastPressedControl) {
  // Each mode gets its own harness, so no press or selection carries over from the previous round.
  for (bool multi : {true, false}) {
    auto h = StartBare();
    h->engine().pointers().set_multi_touch(multi);
    Node* a = AddBox(*Root(*h), "A", {-300, 0}, {400, 400});
    Node* b = AddBox(*Root(*h), "B", {300, 0}, {400, 400});
    Recorder r;
    r.Attach(a->AddComponent<PointerEvents>(), "a");
    r.Attach(b->AddComponent<PointerEvents>(), "b");
    h->RunFrames(1);
    Press(*h, WindowOf(*h, *a), 1);
    EXPECT_EQ(h->engine().pointers().selected(), a);
    // Finger 2 presses and releases B while finger 1 still holds A. With single touch this must
    // neither click B nor move the selection.
    Press(*h, WindowOf(*h, *b), 2);
    Release(*h, WindowOf(*h, *b), 2);
    Release(*h, WindowOf(*h, *a), 1);
    SCOPED_TRACE(multi ? "multi-touch" : "single touch");
    EXPECT_EQ(r.Count("b:click"), multi ? 1 : 0);
    // The first finger's click survives in both modes, even when the second press has moved the
    // selection to B.
    EXPECT_EQ(r.Count("a:click"), 1);
    EXPECT_EQ(h->engine().pointers().selected(), multi ? b : a);
  }
}

}  // namespace
}  // namespace pw::testing
