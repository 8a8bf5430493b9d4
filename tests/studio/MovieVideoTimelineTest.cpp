// What a movie becomes as a video, from the playback settings and the voices' lengths.

#include "studio/MovieVideoTimeline.h"

#include <gtest/gtest.h>

namespace pennywhim {
namespace {

constexpr int kFps = 30;

// Video frames from the build of movie frame f to the build of the next (or the end).
std::int64_t Span(const VideoTimeline& t, std::size_t f) {
  return (f + 1 < t.starts.size() ? t.starts[f + 1] : t.total_frames) - t.starts[f];
}

TEST(MovieVideoTimeline, EachFrameStaysForTheLongerOfItsVoiceAndTheAutoAdvance) {
  struct Case {
    PlaybackSettings settings;
    std::vector<double> voices;
    std::vector<std::int64_t> spans;  // video frames per movie frame, fades included
  };
  // A fade is 6 frames at 30 fps: 5 opening under the hold, 6 closing after it.
  const Case cases[] = {
      {{false, false, 0}, {0, 0}, {90, 90 + 6}},              // off: 3 s; the end always fades
      {{false, false, 1}, {5.0, 0, 0.5}, {150, 30, 30 + 6}},  // a 5 s voice outlasts 1 s
      {{false, false, 3}, {2.0}, {180, 180 + 6}},             // a short voice waits for the 6 s
      {{true, false, 2}, {0, 4.02}, {90 + 6, 121 + 6}},       // fades close after each hold
      {{true, true, 1}, {}, {30 + 6, 30 + 6, 30 + 6}},        // no voices at all
  };
  for (const Case& c : cases) {
    const int frames = static_cast<int>(c.spans.size());
    SCOPED_TRACE(::testing::Message() << frames << " frames, fade " << c.settings.fade << ", auto "
                                      << c.settings.auto_step);
    const VideoTimeline t = MovieVideoTimeline(frames, c.settings, c.voices, kFps);
    ASSERT_EQ(t.starts.size(), c.spans.size());
    EXPECT_EQ(t.starts[0], 0);
    for (std::size_t f = 0; f < c.spans.size(); ++f) EXPECT_EQ(Span(t, f), c.spans[f]) << f;
    std::int64_t sum = 0;
    int last = 0;
    for (const VideoShot& s : t.shots) {
      sum += s.count;
      EXPECT_GE(s.frame, last) << "frames come in play order";
      last = s.frame;
    }
    EXPECT_EQ(sum, t.total_frames);
    EXPECT_DOUBLE_EQ(t.seconds(), static_cast<double>(t.total_frames) / kFps);
  }
  EXPECT_TRUE(MovieVideoTimeline(0, {}, {}, kFps).shots.empty());
}

TEST(MovieVideoTimeline, TheCurtainOpensOnTheFirstFrameMovesAtChangesAndClosesAtTheEnd) {
  const VideoTimeline faded = MovieVideoTimeline(2, {true, false, 1}, {}, kFps);
  std::vector<VideoShot> expected;
  for (int f = 0; f < 2; ++f) {
    for (int k = 1; k < 6; ++k) expected.push_back({f, 1.0f - k / 6.0f, 1});
    expected.push_back({f, 0, 25});
    for (int k = 1; k <= 6; ++k) expected.push_back({f, k / 6.0f, 1});
  }
  EXPECT_EQ(faded.shots, expected);
  EXPECT_TRUE(faded.has_curtain());

  // Without the fade the change is a cut; the start still opens and the end still closes.
  const VideoTimeline cut = MovieVideoTimeline(2, {false, false, 1}, {}, kFps);
  ASSERT_EQ(cut.shots.size(), 5u + 1 + 1 + 6);
  EXPECT_EQ(cut.shots[5], (VideoShot{0, 0, 25}));
  EXPECT_EQ(cut.shots[6], (VideoShot{1, 0, 30}));
  EXPECT_EQ(cut.starts[1], 30);
}

}  // namespace
}  // namespace pennywhim
