#include "app/Autosaver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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
        [this] { return work_; }, timing);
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

TEST_F(AutosaverTest, FlushKeepsTheLastSnapshotAtOnceAndNothingToKeepRemovesTheRecord) {
  auto made = Saver();
  Autosaver& saver = *made;
  work_ = Work("stage");
  saver.Tick(0);
  Autosaver::FlushAll();  // the app goes to the background right after the change
  EXPECT_EQ(Record(), "stage");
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
  saver.Forget();
  EXPECT_EQ(Record(), std::nullopt);
  // Nothing more is kept after a normal leave, whatever the frames still bring.
  saver.Tick(10);
  saver.Flush();
  Autosaver::FlushAll();
  EXPECT_EQ(Record(), std::nullopt);
}

}  // namespace
}  // namespace pennywhim
