// The whole-state history both work screens keep: steps, the limit, redo lost on a new step.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/UndoHistory.h"

namespace {

using History = pw::UndoHistory<std::string>;

TEST(UndoHistoryTest, UndoAndRedoWalkTheStepsAndAnUnchangedStateIsNoStep) {
  History h;
  h.Reset("a");
  EXPECT_TRUE(h.Commit("b"));
  EXPECT_FALSE(h.Commit("b"));  // a tap that changed nothing
  EXPECT_TRUE(h.Commit("c"));
  EXPECT_EQ(h.undo_steps(), 2u);

  ASSERT_NE(h.Undo(), nullptr);
  EXPECT_EQ(*h.current(), "b");
  ASSERT_NE(h.Undo(), nullptr);
  EXPECT_EQ(*h.current(), "a");
  EXPECT_EQ(h.Undo(), nullptr);  // nothing older
  EXPECT_EQ(*h.current(), "a");
  ASSERT_NE(h.Redo(), nullptr);
  EXPECT_EQ(*h.current(), "b");
  ASSERT_NE(h.Redo(), nullptr);
  EXPECT_EQ(*h.current(), "c");
  EXPECT_EQ(h.Redo(), nullptr);
}

TEST(UndoHistoryTest, ANewStepAfterAnUndoLosesTheRedo) {
  History h;
  h.Reset("a");
  h.Commit("b");
  h.Commit("c");
  h.Undo();
  h.Undo();
  ASSERT_TRUE(h.CanRedo());
  EXPECT_TRUE(h.Commit("x"));
  EXPECT_FALSE(h.CanRedo());
  EXPECT_EQ(h.Redo(), nullptr);
  ASSERT_NE(h.Undo(), nullptr);
  EXPECT_EQ(*h.current(), "a");
}

TEST(UndoHistoryTest, PastTheLimitTheOldestStepsAreForgotten) {
  History h(50);
  h.Reset("0");
  for (int i = 1; i <= 80; ++i) h.Commit(std::to_string(i));
  EXPECT_EQ(h.undo_steps(), 50u);
  int undone = 0;
  while (h.Undo()) ++undone;
  EXPECT_EQ(undone, 50);
  EXPECT_EQ(*h.current(), "30");  // 80 - 50: the oldest kept state
  int redone = 0;
  while (h.Redo()) ++redone;
  EXPECT_EQ(redone, 50);
  EXPECT_EQ(*h.current(), "80");
}

TEST(UndoHistoryTest, ForgettingTakesTheOldestUndoStepsThenTheFarthestRedo) {
  History h;
  h.Reset("a");
  for (const char* s : {"b", "c", "d", "e"}) h.Commit(s);
  h.Undo();
  h.Undo();  // now "c"; undo holds a, b; redo holds e, d (d nearest)
  std::string held;
  h.ForEachStep([&](const std::string& s) { held += s; });
  EXPECT_EQ(held, "abed");
  EXPECT_TRUE(h.ForgetFarthest());
  EXPECT_TRUE(h.ForgetFarthest());
  EXPECT_FALSE(h.CanUndo());
  EXPECT_TRUE(h.ForgetFarthest());  // "e", the farthest redo
  ASSERT_NE(h.Redo(), nullptr);
  EXPECT_EQ(*h.current(), "d");
  EXPECT_EQ(h.Redo(), nullptr);
  ASSERT_NE(h.Undo(), nullptr);  // back to "c", "d" to redo
  EXPECT_TRUE(h.ForgetFarthest());
  EXPECT_FALSE(h.ForgetFarthest());
  EXPECT_EQ(*h.current(), "c");
  EXPECT_FALSE(h.CanUndo() || h.CanRedo());
}

TEST(UndoHistoryTest, TheFirstCommitWithoutAResetIsTheStartingState) {
  History h;
  EXPECT_FALSE(h.started());
  EXPECT_FALSE(h.Commit("a"));
  EXPECT_FALSE(h.CanUndo());
  EXPECT_TRUE(h.Commit("b"));
  EXPECT_TRUE(h.CanUndo());
}

}  // namespace
