#include "studio/MoviePlayer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pennywhim {
namespace {

// Records what the player asks to be drawn, as one line per event.
class RecordingView : public PlaybackView {
 public:
  void ShowStage(bool on) override {
    stage = on;
    log.push_back(on ? "stage" : "list");
  }
  void BuildFrame(int index) override {
    built.push_back(index);
    log.push_back("frame " + std::to_string(index));
    steps.push_back("build " + std::to_string(index));
  }
  void PrepareFrame(int index) override { steps.push_back("prepare " + std::to_string(index)); }
  void SetCurtain(bool shown, float opacity) override {
    curtain_shown = shown;
    curtain = opacity;
  }
  void SetCounter(const std::string& text) override { counter = text; }

  bool stage = false;
  bool curtain_shown = false;
  float curtain = 0;
  std::string counter;
  std::vector<int> built;
  std::vector<std::string> log;
  std::vector<std::string> steps;  // builds and preparations, in order
};

constexpr double kFrame = 1.0 / 60;

void RunFor(MoviePlayer& p, double seconds) {
  for (double t = 0; t < seconds - 1e-9; t += kFrame) p.Update(kFrame);
}

// Until no fade runs (at most 2 s).
void Settle(MoviePlayer& p) {
  for (int i = 0; i < 120 && p.busy(); ++i) p.Update(kFrame);
}

TEST(MoviePlayer, NoFramesNeverPlays) {
  RecordingView v;
  MoviePlayer p(v);
  EXPECT_FALSE(p.Play(0, {}));
  EXPECT_FALSE(p.playing());
  RunFor(p, 1);
  EXPECT_TRUE(v.log.empty());
  EXPECT_FALSE(v.curtain_shown);
}

struct TwoFrameCase {
  bool fade;
  // After play, after tap 1, after tap 2: what is on stage and the counter.
  std::vector<std::string> expected_log;
  bool second_tap_fades;
  friend void PrintTo(const TwoFrameCase& c, std::ostream* os) {
    *os << (c.fade ? "Fading" : "Cutting");
  }
};

class TwoFrames : public ::testing::TestWithParam<TwoFrameCase> {};

TEST_P(TwoFrames, PlaysEachFrameOnceThenReturnsToTheList) {
  const TwoFrameCase& c = GetParam();
  RecordingView v;
  MoviePlayer p(v);
  ASSERT_TRUE(p.Play(2, {.fade = c.fade, .page = true, .auto_step = 0}));
  // The start always fades: the curtain closes over the list first.
  EXPECT_TRUE(p.busy());
  EXPECT_TRUE(v.built.empty());
  Settle(p);
  EXPECT_TRUE(v.stage);
  EXPECT_EQ(v.counter, "1 / 2");
  EXPECT_FALSE(v.curtain_shown);

  ASSERT_TRUE(p.OnClickNextFrame());
  EXPECT_EQ(p.busy(), c.fade);
  Settle(p);
  EXPECT_EQ(v.counter, "2 / 2");
  EXPECT_TRUE(v.stage);

  ASSERT_TRUE(p.OnClickNextFrame());
  EXPECT_TRUE(p.busy()) << "the end fades in every mode";
  Settle(p);
  EXPECT_FALSE(p.playing());
  EXPECT_FALSE(v.stage);
  EXPECT_EQ(v.counter, "");
  EXPECT_EQ(v.log, c.expected_log);
  EXPECT_FALSE(p.OnClickNextFrame()) << "nothing plays any more";
}

INSTANTIATE_TEST_SUITE_P(
    FadeOnOff, TwoFrames,
    ::testing::Values(TwoFrameCase{true, {"stage", "frame 0", "frame 1", "list"}, true},
                      TwoFrameCase{false, {"stage", "frame 0", "frame 1", "list"}, false}),
    [](const auto& info) { return std::string(info.param.fade ? "Fading" : "Cutting"); });

// The view gets each next frame ready while the one before shows (the studio decodes its avatar
// pictures meanwhile): every frame after the first is prepared, once, right after the one before
// it is built, and nothing past the last is.
TEST(MoviePlayer, EachFrameIsPreparedBeforeItIsBuilt) {
  for (bool fade : {true, false}) {
    SCOPED_TRACE(fade);
    RecordingView v;
    MoviePlayer p(v);
    ASSERT_TRUE(p.Play(3, {.fade = fade}));
    Settle(p);
    while (p.playing()) {
      (void)p.OnClickNextFrame();
      Settle(p);
    }
    EXPECT_EQ(v.steps, (std::vector<std::string>{"build 0", "prepare 1", "build 1", "prepare 2",
                                                 "build 2"}));
  }
}

TEST(MoviePlayer, TapsDuringAFadeAreDroppedSoNoFrameIsSkipped) {
  RecordingView v;
  MoviePlayer p(v);
  ASSERT_TRUE(p.Play(3, {.fade = true, .page = true}));
  Settle(p);
  ASSERT_TRUE(p.OnClickNextFrame());
  // Taps on every frame of the fade, as an impatient finger would.
  int dropped = 0;
  while (p.busy()) {
    if (!p.OnClickNextFrame()) ++dropped;
    p.Update(kFrame);
  }
  EXPECT_GT(dropped, 10);
  EXPECT_EQ(v.built, (std::vector<int>{0, 1}));
  EXPECT_EQ(v.counter, "2 / 3");
}

TEST(MoviePlayer, HammeredTapsAndAutoAdvanceNeverReadPastTheLastFrame) {
  for (bool fade : {true, false}) {
    for (int auto_step : {0, 1}) {
      RecordingView v;
      MoviePlayer p(v);
      ASSERT_TRUE(p.Play(4, {.fade = fade, .page = true, .auto_step = auto_step}));
      for (int i = 0; i < 600 && p.playing(); ++i) {
        (void)p.OnClickNextFrame();
        p.Update(kFrame);
      }
      EXPECT_FALSE(p.playing()) << fade << auto_step;
      EXPECT_EQ(v.built, (std::vector<int>{0, 1, 2, 3})) << fade << auto_step;
      EXPECT_EQ(v.log.back(), "list");
    }
  }
}

TEST(MoviePlayer, AutoAdvanceWaitsItsTimeAndATapRestartsTheWait) {
  RecordingView v;
  MoviePlayer p(v);
  ASSERT_TRUE(p.Play(3, {.fade = true, .page = true, .auto_step = 2}));  // 3 s
  Settle(p);
  ASSERT_EQ(v.built.size(), 1u);
  RunFor(p, 1.5);
  EXPECT_EQ(v.built.size(), 1u);
  EXPECT_TRUE(p.auto_waiting());
  // A tap halfway through the wait advances at once (with the fade).
  ASSERT_TRUE(p.OnClickNextFrame());
  Settle(p);
  ASSERT_EQ(v.built.size(), 2u);
  // The new frame waits a full 3 s from when it was built, not the 1.5 s left of the old wait.
  RunFor(p, 2.5);
  EXPECT_EQ(v.built.size(), 2u);
  RunFor(p, 0.6);
  Settle(p);
  EXPECT_EQ(v.built.size(), 3u);
  // After the last frame the wait ends the movie by itself.
  RunFor(p, 3.5);
  Settle(p);
  EXPECT_FALSE(p.playing());
  EXPECT_EQ(v.log.back(), "list");
}

TEST(MoviePlayer, AutoAdvanceSecondsBySetting) {
  const std::pair<int, double> cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 6}, {4, 0}, {-1, 0}};
  for (auto [step, seconds] : cases) EXPECT_EQ(MoviePlayer::AutoSeconds(step), seconds) << step;
}

TEST(MoviePlayer, CurtainClosesFullyBeforeTheNextFrameIsBuilt) {
  RecordingView v;
  MoviePlayer p(v);
  ASSERT_TRUE(p.Play(2, {.fade = true}));
  Settle(p);
  ASSERT_TRUE(p.OnClickNextFrame());
  float before_build = 0;
  while (v.built.size() < 2) {
    before_build = v.curtain;
    p.Update(kFrame);
  }
  EXPECT_GT(before_build, 0.8f);
  EXPECT_FLOAT_EQ(p.curtain(), 1.0f);
  // 0.2 s to close, 0.2 s to open.
  int frames = 0;
  while (p.busy()) {
    p.Update(kFrame);
    ++frames;
  }
  EXPECT_NEAR(frames * kFrame, MoviePlayer::kInterval, 2 * kFrame);
}

// A view whose frames have voices of the given lengths.
class VoicedView : public RecordingView {
 public:
  explicit VoicedView(std::vector<double> seconds) : seconds_(std::move(seconds)) {}
  double StartVoice(int index) override {
    const double s = seconds_[static_cast<std::size_t>(index)];
    if (s > 0) voices.push_back("voice " + std::to_string(index));
    return s;
  }
  void StopVoice() override { voices.push_back("stop"); }
  std::vector<std::string> voices;

 private:
  std::vector<double> seconds_;
};

// Seconds of updates until `built` reaches `count` frames (at most 20 s).
double SecondsUntilBuilt(MoviePlayer& p, const RecordingView& v, std::size_t count) {
  double t = 0;
  while (v.built.size() < count && t < 20) {
    p.Update(kFrame);
    t += kFrame;
  }
  return t;
}

TEST(MoviePlayer, AFrameStaysAtLeastAsLongAsItsVoice) {
  struct Case {
    bool fade;
    int auto_step;
    double voice;     // of frame 0
    double expected;  // seconds from frame 0 built to frame 1 built
  };
  const Case cases[] = {
      {false, 1, 2.5, 2.5},                          // the voice is longer than the wait
      {false, 2, 1.0, 3.0},                          // the wait is longer than the voice
      {true, 1, 2.5, 2.5 + MoviePlayer::kInterval},  // fade still closes after the voice
      {false, 1, 0.0, 1.0},
  };
  for (const Case& c : cases) {
    VoicedView v({c.voice, 0});
    MoviePlayer p(v);
    ASSERT_TRUE(p.Play(2, {.fade = c.fade, .auto_step = c.auto_step}));
    SecondsUntilBuilt(p, v, 1);
    EXPECT_NEAR(SecondsUntilBuilt(p, v, 2), c.expected, 3 * kFrame)
        << c.fade << " " << c.auto_step << " " << c.voice;
  }
}

TEST(MoviePlayer, TapsWaitForTheVoiceWhenAutoAdvanceIsOff) {
  VoicedView v({1.0, 0.5, 0});
  MoviePlayer p(v);
  ASSERT_TRUE(p.Play(3, {.fade = false}));
  Settle(p);
  ASSERT_EQ(v.built.size(), 1u);
  EXPECT_TRUE(p.voice_playing());
  EXPECT_FALSE(p.OnClickNextFrame());
  RunFor(p, 1.05);
  EXPECT_FALSE(p.voice_playing());
  EXPECT_TRUE(p.OnClickNextFrame());
  EXPECT_EQ(v.built.size(), 2u);
  // Nothing moves on by itself once the voice has been heard.
  RunFor(p, 3);
  EXPECT_EQ(v.built.size(), 2u);
  EXPECT_TRUE(p.OnClickNextFrame());
  EXPECT_TRUE(p.OnClickNextFrame());  // past the last frame: the movie ends
  Settle(p);
  EXPECT_FALSE(p.playing());
  // Each voice is stopped before the next frame starts, and at the end.
  EXPECT_EQ(v.voices,
            (std::vector<std::string>{"voice 0", "stop", "voice 1", "stop", "stop", "stop"}));
}

}  // namespace
}  // namespace pennywhim
