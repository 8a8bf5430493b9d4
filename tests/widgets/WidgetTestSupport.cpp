/*
 * Starts a harness on a bare canvas or a named demo screen and turns gestures into injected
 * pointer events. Canvas distances are converted to window pixels before injection, and each event
 * is followed by one frame, so a drag unfolds over several frames.
 */
#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include "platform/harness/WidgetDemoScreen.h"
#include "platform/input/PointerDispatcher.h"

namespace pw::testing {

std::unique_ptr<Harness> StartBare() {
  auto h = Harness::Start({.resource_root = PW_WIDGET_FIXTURES});
  EXPECT_TRUE(h.ok()) << h.error().message;
  auto root = std::make_unique<Node>("Canvas");
  root->set_size({1080, 1920});
  (*h)->world().AddRoot(std::move(root));
  return std::move(h).value();
}

std::unique_ptr<Harness> StartDemo(const std::string& screen) {
  auto h = Harness::Start(
      {.screen = screen, .resource_root = PW_WIDGET_FIXTURES, .setup = RegisterWidgetDemoScreens});
  EXPECT_TRUE(h.ok()) << h.error().message;
  (*h)->RunFrames(2);
  return std::move(h).value();
}

// Needs at least one root; the world keeps ownership of the node.
Node* Root(Harness& h) { return h.world().roots().front().get(); }

Node* AddBox(Node& parent, const std::string& name, Vec2 position, Vec2 size) {
  Node* n = parent.CreateChild(name);
  n->set_position({position.x, position.y, 0});
  n->set_size(size);
  n->AddComponent<Image>();
  return n;
}

Vec2 WindowOf(Harness& h, const Node& node) {
  return PointerDispatcher::WindowPositionOf(h.world(), node, h.engine().output_width(),
                                             h.engine().output_height());
}

Vec2 WindowDelta(Harness& h, Vec2 canvas) {
  const float k = 1 / h.canvas_proportion();
  // Window y grows downwards, so y changes sign: at two canvas units per pixel, {0, 400} becomes
  // {0, -200}.
  return {canvas.x * k, -canvas.y * k};
}

void Press(Harness& h, Vec2 at, int pointer) {
  h.engine().Inject(PointerEvent{PointerPhase::Down, pointer, at});
  h.RunFrames(1);
}

void MoveTo(Harness& h, Vec2 at, int pointer) {
  h.engine().Inject(PointerEvent{PointerPhase::Move, pointer, at});
  h.RunFrames(1);
}

void Release(Harness& h, Vec2 at, int pointer) {
  h.engine().Inject(PointerEvent{PointerPhase::Up, pointer, at});
  h.RunFrames(1);
}

Vec2 DragBy(Harness& h, Vec2 from, Vec2 canvas, int steps, bool release) {
  Press(h, from);
  const Vec2 d = WindowDelta(h, canvas);
  // The cast avoids integer division, and the last step lands on `from + d`, so the release adds
  // no movement. A 200-pixel drag in 8 steps moves 25 pixels per frame.
  for (int i = 1; i <= steps; ++i) MoveTo(h, from + d * (static_cast<float>(i) / steps));
  if (release) Release(h, from + d);
  return from + d;
}

}  // namespace pw::testing
