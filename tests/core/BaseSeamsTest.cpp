/*
 * Checks number-to-text conversion and stoppable threads. Doubles must survive the trip through
 * text and back exactly, down to the smallest subnormal and up to the largest finite value, and
 * parsing must refuse partial matches.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "platform/base/CharConv.h"
#include "platform/base/JThread.h"

namespace pw {
namespace {

TEST(CharConvTest, ShortestTextReadsBackAsTheSameNumber) {
  EXPECT_EQ(ShortestText(0.7f), "0.7");
  EXPECT_EQ(ShortestText(0.1), "0.1");
  EXPECT_EQ(ShortestText(-2.5), "-2.5");
  EXPECT_EQ(ShortestText(1e21), "1e+21");
  for (double v : {1.0 / 3, 123456.789, 5e-324, 1.7976931348623157e308}) {
    auto back = ParseDouble(ShortestText(v));
    ASSERT_TRUE(back.has_value()) << v;
    EXPECT_EQ(*back, v);
  }
}

TEST(CharConvTest, ParseDoubleTakesTheWholeTextOrNothing) {
  EXPECT_EQ(ParseDouble("0.25"), 0.25);
  EXPECT_EQ(ParseDouble("-3"), -3.0);
  for (const char* bad : {"", " 1", "1 ", "+1", "0x10", "1.5kg", "abc"}) {
    EXPECT_FALSE(ParseDouble(bad).has_value()) << '"' << bad << '"';
  }
}

TEST(JThreadTest, AWaitingBodyEndsWhenItsThreadGoes) {
  std::mutex mutex;
  std::condition_variable wake;
  bool started = false, stopped = false;
  {
    JThread thread([&](StopToken stop) {
      std::unique_lock lock(mutex);
      started = true;
      wake.notify_all();
      stopped = !WaitOrStop(wake, lock, stop, [] { return false; });
    });
    std::unique_lock lock(mutex);
    wake.wait(lock, [&] { return started; });
    lock.unlock();
    // The stop is requested without the mutex held. Taking and dropping the mutex before notifying
    // means the body is either already waiting or has yet to check the stop, so the wake-up cannot
    // fall between its check and its wait.
    thread.request_stop();
    { std::lock_guard taken(mutex); }
    wake.notify_all();
  }  // joins
  EXPECT_TRUE(stopped);
}

}  // namespace
}  // namespace pw
