#pragma once
// Harness helpers for widget tests: a bare canvas to build nodes on, and pointer gestures in
// window pixels or canvas units.

#include <memory>
#include <string>

#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/harness/Harness.h"

namespace pw::testing {

// A harness (540 x 960, so one window pixel is two canvas units) with an empty 1080 x 1920 root.
std::unique_ptr<Harness> StartBare();
// The harness on the widget demo screen.
std::unique_ptr<Harness> StartDemo(const std::string& screen = "WidgetDemo");
Node* Root(Harness& h);

// A child with an Image (hit-testable) at `position` (its centre) of `size`.
Node* AddBox(Node& parent, const std::string& name, Vec2 position, Vec2 size);

Vec2 WindowOf(Harness& h, const Node& node);
// Window pixels for a move of `canvas` units (y up).
Vec2 WindowDelta(Harness& h, Vec2 canvas);

// One event per frame.
void Press(Harness& h, Vec2 at, int pointer = 0);
void MoveTo(Harness& h, Vec2 at, int pointer = 0);
void Release(Harness& h, Vec2 at, int pointer = 0);
// Press at `from`, move by `canvas` units in `steps` frames, optionally release.
Vec2 DragBy(Harness& h, Vec2 from, Vec2 canvas, int steps, bool release = true);

}  // namespace pw::testing
