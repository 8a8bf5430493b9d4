// The first window fits the display's usable area in the canvas's proportion, centred with its
// title bar; displays with room get the size asked for, never more.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/engine/WindowSize.h"

namespace pw {
namespace {

TEST(WindowSizeTest, TheFirstWindowFitsTheUsableAreaInTheCanvasProportion) {
  struct Case {
    const char* display;
    WindowRect usable;
    int width, height;  // expected window size
  };
  const Case cases[] = {
      {"landscape 1280 x 720 with a top panel", {0, 32, 1280, 688}, 360, 640},
      {"landscape 1366 x 768, panel below", {0, 0, 1366, 728}, 382, 680},
      {"full HD: the size asked for", {0, 0, 1920, 1040}, 540, 960},
      {"4K: not larger than asked", {0, 0, 3840, 2120}, 540, 960},
      {"a narrow portrait strip", {100, 0, 300, 1200}, 284, 504},
  };
  const WindowFit fit;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    const WindowRect r = FirstWindowRect(c.usable, fit);
    EXPECT_EQ(r.width, c.width);
    EXPECT_EQ(r.height, c.height);
    // Window plus frame inside the usable area: every control can be reached.
    EXPECT_GE(r.x - fit.frame_width / 2, c.usable.x);
    EXPECT_LE(r.x + r.width + fit.frame_width / 2, c.usable.x + c.usable.width);
    EXPECT_GE(r.y - fit.frame_height, c.usable.y);
    EXPECT_LE(r.y + r.height, c.usable.y + c.usable.height);
    EXPECT_LE(std::abs(r.width * 16 - r.height * 9), 16) << "the canvas proportion";
    const WindowRect smallest = MinimumWindowSize(c.usable, fit);
    EXPECT_LE(smallest.width, r.width);
    EXPECT_LE(smallest.height, r.height);
    EXPECT_GT(smallest.width, 0);
  }
}

}  // namespace
}  // namespace pw
