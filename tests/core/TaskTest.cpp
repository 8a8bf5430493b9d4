#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/Behaviour.h"
#include "platform/core/World.h"
#include "platform/tasks/TaskScheduler.h"

namespace pw {
namespace {

Task CountFrames(int* counter, int frames) {
  for (int i = 0; i < frames; ++i) {
    ++*counter;
    co_await NextFrame();
  }
  *counter += 100;
}

Task WaitThenMark(bool real_time, double seconds, bool* done) {
  if (real_time) {
    co_await RealSeconds(seconds);
  } else {
    co_await Seconds(seconds);
  }
  *done = true;
}

TEST(TaskTest, NextFrameResumesOncePerStep) {
  int counter = 0;
  Task task = CountFrames(&counter, 2);
  task.Start();
  EXPECT_EQ(counter, 1);  // runs up to its first wait at once
  task.StepEndOfFrame();  // end of frame is not a new frame
  EXPECT_EQ(counter, 1);
  task.Step(0.016, 0.016);
  EXPECT_EQ(counter, 2);
  task.Step(0.016, 0.016);
  EXPECT_EQ(counter, 102);
  EXPECT_TRUE(task.done());
}

TEST(TaskTest, SecondsWaitOnTheirOwnClock) {
  struct Case {
    bool real_time;
    double scaled_step, unscaled_step;
    int expected_steps;  // steps until the 0.3 s wait ends
  };
  const Case cases[] = {
      {false, 0.1, 0.1, 3},   // scaled time, normal speed
      {true, 0.1, 0.1, 3},    // real time, normal speed
      {false, 0.05, 0.1, 6},  // scaled time at half speed takes twice the frames
      {true, 0.0, 0.1, 3},    // real time ignores a paused game clock
      {false, 0.0, 0.1, -1},  // a paused game clock never ends a scaled wait
  };
  for (const auto& c : cases) {
    bool done = false;
    Task task = WaitThenMark(c.real_time, 0.3, &done);
    task.Start();
    int steps = 0;
    while (!done && steps < 50) {
      task.Step(c.scaled_step, c.unscaled_step);
      ++steps;
    }
    EXPECT_EQ(done ? steps : -1, c.expected_steps)
        << (c.real_time ? "real" : "scaled") << " " << c.scaled_step;
  }
}

Task EndOfFrameMarker(std::string* log) {
  *log += "a";
  co_await EndOfFrame();
  *log += "b";
  co_await NextFrame();
  *log += "c";
}

TEST(TaskTest, EndOfFrameResumesAfterTheFramesStep) {
  std::string log;
  Task task = EndOfFrameMarker(&log);
  task.Start();
  task.Step(0.016, 0.016);
  EXPECT_EQ(log, "a");
  task.StepEndOfFrame();
  EXPECT_EQ(log, "ab");
  task.StepEndOfFrame();
  EXPECT_EQ(log, "ab");
  task.Step(0.016, 0.016);
  EXPECT_EQ(log, "abc");
}

Task Child(std::string* log) {
  *log += "child ";
  co_await NextFrame();
  *log += "child-done ";
}

Task Parent(std::string* log) {
  *log += "parent ";
  co_await Child(log);
  *log += "parent-done ";
}

TEST(TaskTest, AwaitingATaskRunsItToItsEnd) {
  std::string log;
  Task task = Parent(&log);
  task.Start();
  EXPECT_EQ(log, "parent child ");
  task.Step(0.016, 0.016);
  EXPECT_EQ(log, "parent child child-done parent-done ");
  EXPECT_TRUE(task.done());
}

Task Throws() {
  co_await NextFrame();
  throw std::runtime_error("broken");
}

class Owner : public Behaviour {};

TEST(TaskTest, SchedulerStopsByNameWithTheOwnerAndOnFailure) {
  World world;
  Node* root = world.AddRoot(std::make_unique<Node>("Root"));
  Node* a = root->CreateChild("A");
  Owner& behaviour = a->AddComponent<Owner>();
  Node* b = root->CreateChild("B");
  TaskScheduler tasks;
  int by_name = 0, with_node = 0, with_behaviour = 0;
  tasks.Start(*root, "Named", CountFrames(&by_name, 10));
  tasks.Start(*b, "Other", CountFrames(&with_node, 10));
  tasks.Start(behaviour, "Other", CountFrames(&with_behaviour, 10));
  tasks.Start(*root, "Failing", Throws());
  tasks.Step(0.016, 0.016);
  EXPECT_EQ(tasks.running(), 3u);  // the failing one ended without taking anything down
  EXPECT_EQ(by_name, 2);

  tasks.Stop("Named");
  EXPECT_FALSE(tasks.IsRunning("Named"));
  a->SetActive(false);  // a disabled behaviour's tasks stop
  b->Destroy();
  world.FlushDestroys();  // a destroyed node's tasks stop
  tasks.Step(0.016, 0.016);
  EXPECT_EQ(by_name, 2);
  EXPECT_EQ(with_node, 2);
  EXPECT_EQ(with_behaviour, 2);
  EXPECT_EQ(tasks.running(), 0u);
}

}  // namespace
}  // namespace pw
