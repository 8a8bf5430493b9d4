/*
 * Exercises the editable list of movie frames: its limit of 30, reordering, copying and deleting,
 * and the conversion to and from a stored MovieData. Scenes are mostly told apart by titles that
 * carry their original number, so the order after an edit can be read back as a list of strings
 * and compared with the expected one.
 */
#include "studio/MovieFrames.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pennywhim {
namespace {

SSaveData Scene(const std::string& title) {
  SSaveData s;
  s.Init(20, 100);
  s.SSceneImage = "AAAA";
  s.sSceneTitle = title;
  return s;
}

std::vector<std::string> Titles(const MovieFrames& f) {
  std::vector<std::string> t;
  for (int i = 0; i < f.Count(); ++i) t.push_back(f.At(i).sSceneTitle.value_or("?"));
  return t;
}

// Frames are titled with their index, from 0 to n - 1. EXPECT is used because gtest's ASSERT
// macros return void and cannot stand in a function that returns a value.
MovieFrames Of(int n) {
  MovieFrames f;
  for (int i = 0; i < n; ++i) EXPECT_TRUE(f.Add(Scene(std::to_string(i))));
  return f;
}

TEST(MovieFrames, TheThirtiethFrameFitsTheThirtyFirstAndACopyAtThirtyDoNot) {
  MovieFrames f = Of(29);
  EXPECT_TRUE(f.Add(Scene("29")));
  EXPECT_TRUE(f.IsFull());
  EXPECT_FALSE(f.Add(Scene("30")));
  EXPECT_FALSE(f.Copy(0));
  EXPECT_EQ(f.Count(), 30);
}

TEST(MovieFrames, ChangesByCase) {
  struct Case {
    const char* what;
    int frames;
    bool (MovieFrames::*op)(int);
    int at;
    bool changed;
    std::vector<std::string> after;
  };
  // Indexes are zero-based, so deleting frame 2 of 5 passes 1, and with two frames index 2 is
  // already one past the end. A refused edit must return false and leave the order as it was.
  const Case cases[] = {
      {"move up the first", 3, &MovieFrames::MoveUp, 0, false, {"0", "1", "2"}},
      {"move down the last", 3, &MovieFrames::MoveDown, 2, false, {"0", "1", "2"}},
      {"move up the second", 3, &MovieFrames::MoveUp, 1, true, {"1", "0", "2"}},
      {"move down the first", 3, &MovieFrames::MoveDown, 0, true, {"1", "0", "2"}},
      {"delete frame 2 of 5", 5, &MovieFrames::Delete, 1, true, {"0", "2", "3", "4"}},
      {"copy the middle", 3, &MovieFrames::Copy, 1, true, {"0", "1", "1", "2"}},
      {"copy the last", 2, &MovieFrames::Copy, 1, true, {"0", "1", "1"}},
      {"delete out of range", 2, &MovieFrames::Delete, 2, false, {"0", "1"}},
      {"move a negative index", 2, &MovieFrames::MoveUp, -1, false, {"0", "1"}},
  };
  for (const Case& c : cases) {
    MovieFrames f = Of(c.frames);
    // Each frame but the first tells its own number; its voice must stay with it.
    for (int i = 1; i < c.frames; ++i) {
      VoiceSamples v;
      // The single sample is the frame's number, so voices and titles can be checked against the
      // same list. Frame 0 gets no voice, and its null entry is read as "0" below.
      v.samples = {static_cast<std::int16_t>(i)};
      ASSERT_TRUE(f.SetVoice(i, std::make_shared<const VoiceSamples>(v)));
    }
    EXPECT_EQ((f.*c.op)(c.at), c.changed) << c.what;
    EXPECT_EQ(Titles(f), c.after) << c.what;
    std::vector<std::string> voices;
    for (const VoiceSamples* v : f.Voices()) {
      voices.push_back(v ? std::to_string(v->samples.at(0)) : "0");
    }
    EXPECT_EQ(voices, c.after) << c.what << ": voices";
  }
}

TEST(MovieFrames, EachAddedSceneIsAFrameOfItsOwn) {
  // The same working record read twice with different contents: frames keep what they were.
  SSaveData working = Scene("first");
  MovieFrames f;
  ASSERT_TRUE(f.Add(working));
  working.sSceneTitle = "second";
  working.iCountAvatar = 3;
  ASSERT_TRUE(f.Add(working));
  EXPECT_EQ(Titles(f), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(f.At(0).iCountAvatar, 0);
  EXPECT_NE(f.Shared(0), f.Shared(1));
}

TEST(MovieFrames, ACopyPlaysLikeItsSourceAndSavesBothPositions) {
  MovieFrames f = Of(2);
  ASSERT_TRUE(f.Copy(0));
  MovieData movie = f.ToMovie("Trip");
  ASSERT_EQ(movie.L_FrameData.size(), 3u);
  EXPECT_EQ(movie.L_FrameData[0], movie.L_FrameData[1]);
  EXPECT_EQ(movie.sMovieTitle, "Trip");
}

TEST(MovieFrames, AStoredMovieLongerThanTheLimitKeepsAllItsFrames) {
  MovieData movie;
  for (int i = 0; i < 33; ++i) movie.L_FrameData.push_back(Scene(std::to_string(i)));
  MovieFrames f;
  // Load takes all 33 frames although the limit is 30. The limit only refuses additions, so saving
  // a loaded movie loses nothing.
  f.Load(movie);
  EXPECT_EQ(f.Count(), 33);
  EXPECT_FALSE(f.Add(Scene("x")));
  EXPECT_EQ(f.ToMovie("").L_FrameData.size(), 33u);
}

}  // namespace
}  // namespace pennywhim
