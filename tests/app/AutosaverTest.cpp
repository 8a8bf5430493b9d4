#include "app/Autosaver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/harness/TempDirectory.h"
#include "platform/storage/Storage.h"

namespace pennywhim {
namespace {

using Bytes = Autosaver::Bytes;

Bytes Work(const std::string& text) { return Bytes(text.begin(), text.end()); }

class AutosaverTest : public ::testing::Test {
 protected:
  // Ticks a frame at `now`; the write it started, if any, has finished when this returns.
  void Frame(Autosaver& saver, double now) {
    saver.Tick(now);
    saver.WaitForWrite();
  }
  // A saver over work_: its fingerprint hashes the bytes, its build hands them over.
  std::unique_ptr<Autosaver> Saver(Autosaver::Timing timing = {}) {
    return std::make_unique<Autosaver>(
        storage_, path_,
        [this]() -> std::optional<std::uint64_t> {
          if (!work_) return std::nullopt;
          return Autosaver::FingerprintOf(*work_);
        },
        [this]() -> std::optional<Bytes> {
          if (build_fails_) return std::nullopt;
          return work_;
        },
        timing);
  }
  std::optional<std::string> Record() {
    auto left = Autosaver::Left(storage_, path_);
    if (!left) return std::nullopt;
    return std::string(left->begin(), left->end());
  }

  pw::TempDirectory root_ = pw::TempDirectory::Create("pwautosave").value();
  pw::Storage storage_{root_.path()};
  const std::string path_ = Autosaver::kScenePath;
  std::optional<Bytes> work_;
  bool build_fails_ = false;
};

TEST_F(AutosaverTest, AChangeIsKeptOnceItHasStayedForTheDelay) {
  auto made = Saver({.poll = 0.25, .delay = 3});
  Autosaver& saver = *made;
  work_ = Work("one item");
  // The steps a stage goes through: each row is a frame time and what the record holds after it.
  struct Step {
    double now;
    std::optional<Bytes> work;  // the work from this frame on (unset: as before)
    std::optional<std::string> kept;
  };
  const std::vector<Step> steps = {
      {0.0, Work("one item"), std::nullopt},
      {2.75, std::nullopt, std::nullopt},  // not yet: 3 s have not passed
      {3.0, std::nullopt, "one item"},     // kept
      {3.5, Work("two items"), "one item"},
      {5.0, Work("moved"), "one item"},  // a new change starts the wait again
      {7.75, std::nullopt, "one item"},
      {8.0, std::nullopt, "moved"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.now);
    if (step.work) work_ = step.work;
    Frame(saver, step.now);
    EXPECT_EQ(Record(), step.kept);
  }
  EXPECT_EQ(saver.writes(), 2);
  // The frames between took fingerprints only: the record was built for the two writes.
  EXPECT_EQ(saver.builds(), 2);
}

TEST_F(AutosaverTest, GoingToTheBackgroundKeepsTheWorkAsItStandsAndNothingToKeepRemovesTheRecord) {
  auto made = Saver();
  Autosaver& saver = *made;
  work_ = Work("stage");
  saver.Tick(0);
  Autosaver::FlushAll();  // the app goes to the background right after the change
  EXPECT_EQ(Record(), "stage");
  // A change between two polls, right before the app goes to the background, is kept too.
  work_ = Work("stage and a sticker");
  saver.Tick(0.1);
  Autosaver::FlushAll();
  EXPECT_EQ(Record(), "stage and a sticker");
  work_.reset();  // the stage was cleared
  saver.Tick(1);
  saver.Flush();
  EXPECT_EQ(Record(), std::nullopt);
}

TEST_F(AutosaverTest, QuittingKeepsTheWorkAsItStandsButNotAfterANormalLeave) {
  {
    auto made = Saver();
    Autosaver& saver = *made;
    work_ = Work("placed");
    saver.Tick(0);
    work_ = Work("placed and moved");  // after the last snapshot, just before the app quits
    saver.Final();
    EXPECT_EQ(Record(), "placed and moved");
  }
  auto next_made = Saver();
  Autosaver& next = *next_made;
  next.Forget();
  next.Final();
  EXPECT_EQ(Record(), std::nullopt);
}

TEST_F(AutosaverTest, AFailedWriteLeavesTheOldRecordAndForgetRemovesIt) {
  auto made = Saver();
  Autosaver& saver = *made;
  work_ = Work("first");
  saver.Tick(0);
  saver.Flush();
  storage_.SetWriteHookForTesting([](std::string_view, std::size_t) { return false; });
  work_ = Work("second");
  saver.Tick(1);
  saver.Flush();
  EXPECT_EQ(Record(), "first");
  storage_.SetWriteHookForTesting({});
  // A work whose bytes cannot be built (a picture that does not encode) keeps the good record.
  build_fails_ = true;
  work_ = Work("third");
  saver.Tick(2);
  saver.Flush();
  Frame(saver, 10);
  EXPECT_EQ(Record(), "first");
  build_fails_ = false;
  saver.Forget();
  EXPECT_EQ(Record(), std::nullopt);
  // Nothing more is kept after a normal leave, whatever the frames still bring.
  saver.Tick(20);
  saver.Flush();
  Autosaver::FlushAll();
  EXPECT_EQ(Record(), std::nullopt);
}

// On Android the event watch calls FlushAll from another thread while the frames go on: the
// fingerprint and the build (which read the screen's nodes) still run on the saver's own thread,
// and FlushAll returns once the record is written.
TEST_F(AutosaverTest, AFlushAskedFromAnotherThreadIsTakenOnTheSaversThreadAndWrittenFirst) {
  const std::thread::id main = std::this_thread::get_id();
  std::atomic<int> elsewhere{0};
  std::atomic<bool> returned{false};
  Autosaver saver(
      storage_, path_,
      [&]() -> std::optional<std::uint64_t> {
        if (std::this_thread::get_id() != main) ++elsewhere;
        return Autosaver::FingerprintOf(*work_);
      },
      [&]() -> std::optional<Bytes> {
        if (std::this_thread::get_id() != main) ++elsewhere;
        return work_;
      });
  work_ = Work("placed");
  saver.Tick(0);
  work_ = Work("placed and moved");  // not kept yet: the delay has not passed
  std::optional<std::string> at_return;
  std::thread events([&] {
    Autosaver::FlushAll(std::chrono::seconds(20));
    at_return = Record();
    returned = true;
  });
  for (double now = 0.016; !returned && now < 60; now += 0.016) {
    saver.Tick(now);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  events.join();
  EXPECT_EQ(at_return, "placed and moved");
  EXPECT_EQ(elsewhere.load(), 0);
  // A saver whose thread does not come round: the wait ends, and nothing is read from there.
  work_ = Work("moved again");
  std::thread([] { Autosaver::FlushAll(std::chrono::milliseconds(50)); }).join();
  EXPECT_EQ(Record(), "placed and moved");
  EXPECT_EQ(elsewhere.load(), 0);
  // A saver made after those flushes owes none of them: its first frame writes nothing.
  ASSERT_TRUE(storage_.DeleteFile(path_).ok());
  auto next = Saver();
  Frame(*next, 0);
  EXPECT_EQ(Record(), std::nullopt);
}

}  // namespace
}  // namespace pennywhim
