// What a movie becomes as a GIF, from the playback settings alone.

#include "studio/MovieGifTimeline.h"

#include <numeric>

#include <gtest/gtest.h>

namespace pennywhim {
namespace {

TEST(MovieGifTimeline, HeldFramesAndFadesFollowTheSettings) {
  struct Case {
    int frames;
    PlaybackSettings settings;
    int hold;        // hundredths
    int shots;       // GIF frames in all
    int fade_shots;  // of them under the curtain
  };
  const Case cases[] = {
      {2, {false, false, 0}, 300, 2, 0},  // auto-advance off: 3 s
      {2, {false, true, 1}, 100, 2, 0},  {3, {false, false, 2}, 300, 3, 0},
      {2, {true, false, 3}, 600, 8, 6},  // each change, and the loop back, fades
      {5, {true, true, 0}, 300, 20, 15}, {1, {true, false, 1}, 100, 1, 0},  // nothing to fade to
      {0, {true, true, 1}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.frames << " frames, fade " << c.settings.fade
                                      << ", auto " << c.settings.auto_step);
    const std::vector<GifShot> shots = MovieGifTimeline(c.frames, c.settings);
    ASSERT_EQ(static_cast<int>(shots.size()), c.shots);
    int fades = 0, next_held = 0;
    for (std::size_t i = 0; i < shots.size(); ++i) {
      const GifShot& s = shots[i];
      if (s.curtain == 0) {
        // Held frames come in play order, one GIF frame each.
        EXPECT_EQ(s.frame, next_held++);
        EXPECT_EQ(s.delay, c.hold);
        continue;
      }
      ++fades;
      EXPECT_LE(s.delay, 20);
      EXPECT_GT(s.delay, 0);
    }
    EXPECT_EQ(fades, c.fade_shots);
    EXPECT_EQ(next_held, c.frames);
  }
}

TEST(MovieGifTimeline, TheCurtainClosesOverTheOldFrameAndOpensOnTheNext) {
  const std::vector<GifShot> shots = MovieGifTimeline(2, {true, false, 0});
  const std::vector<GifShot> expected = {{0, 0, 300}, {0, 0.5f, 13}, {1, 1, 13}, {1, 0.5f, 13},
                                         {1, 0, 300}, {1, 0.5f, 13}, {0, 1, 13}, {0, 0.5f, 13}};
  EXPECT_EQ(shots, expected);
}

}  // namespace
}  // namespace pennywhim
