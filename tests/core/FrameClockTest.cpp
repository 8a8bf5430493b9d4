// A paced fixed step hands out the same step as an unpaced one, but its run never gets ahead of
// the wall clock, which journeys that hear real-time sound rely on.

#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/engine/FrameClock.h"

namespace pw {
namespace {

TEST(FrameClock, APacedFixedStepNeverRunsAheadOfTheWallClock) {
  constexpr double kStep = 1.0 / 60;
  constexpr int kSteps = 12;
  FrameClock clock(kStep);
  clock.set_paced(true);
  const Uint64 start = SDL_GetPerformanceCounter();
  double app_time = 0;
  for (int i = 0; i < kSteps; ++i) {
    app_time += clock.Tick();
    clock.WaitForNextFrame(60);
  }
  const double real = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                      static_cast<double>(SDL_GetPerformanceFrequency());
  EXPECT_DOUBLE_EQ(app_time, kSteps * kStep);
  EXPECT_GE(real, app_time - 1e-3);
}

}  // namespace
}  // namespace pw
