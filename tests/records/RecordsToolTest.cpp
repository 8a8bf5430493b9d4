// pennywhim-records run as a person would: every failure is a message and a non-zero exit, and
// `check` changes nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/device/Process.h"
#include "platform/harness/TempDirectory.h"

namespace pennywhim {
namespace {

namespace fs = std::filesystem;

// Runs the tool with the given arguments and waits for it to end. If it cannot be started, the
// test is marked as failed and -1 is returned, a code that no test here expects.
pw::ProgramRun Tool(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {PW_RECORDS_TOOL};
  argv.insert(argv.end(), args.begin(), args.end());
  auto run = pw::RunToEnd(argv);
  EXPECT_TRUE(run.ok()) << run.error().message;
  return run ? *run : pw::ProgramRun{-1, ""};
}

// Path -> kind, contents and time of everything under `dir`, links not followed.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    std::string what;
    // Links are tested first because is_directory follows them: a link to a folder would be
    // recorded as a folder, and one to nowhere would reach the file branch.
    if (entry.is_symlink()) {
      what = "link " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      what = "folder";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      // With the time included, a file rewritten with the same bytes still shows as changed.
      what = text.str() + " @" +
             std::to_string(fs::last_write_time(entry.path()).time_since_epoch().count());
    }
    out[fs::relative(entry.path(), dir).string()] = what;
  }
  return out;
}

class RecordsToolTest : public ::testing::Test {
 protected:
  // Must stay declared before dir_, which is initialised from it, and must live as long as the
  // test uses the path.
  pw::Result<pw::TempDirectory> temp_ = pw::TempDirectory::Create("pwrecords-tool");
  fs::path dir_ = temp_ ? temp_->path() : fs::path();
};

TEST_F(RecordsToolTest, SampleRecordsCheckAndDump) {
  ASSERT_EQ(Tool({"sample", dir_.string()}).exit_code, 0);
  for (const char* store : {"Avatar", "Scene", "Movie"}) {
    SCOPED_TRACE(store);
    pw::ProgramRun check = Tool({"check", (dir_ / store).string()});
    EXPECT_EQ(check.exit_code, 0) << check.output;
    EXPECT_NE(check.output.find("1 readable record(s), 0 problem(s)"), std::string::npos);
    // check takes a store's folder, while dump takes a single record file.
    pw::ProgramRun dump = Tool({"dump", (dir_ / store / "0").string()});
    EXPECT_EQ(dump.exit_code, 0) << dump.output;
    EXPECT_NE(dump.output.find("\"showable\": true"), std::string::npos);
  }
}

// Plants one example of each kind of problem around a good record 0, which must still be reported
// as ok.
TEST_F(RecordsToolTest, CheckReportsEverythingAndChangesNothing) {
  ASSERT_EQ(Tool({"sample", dir_.string()}).exit_code, 0);
  const fs::path store = dir_ / "Scene";
  std::ofstream(store / "notes.txt") << "list";
  std::ofstream(store / "3") << "broken";
  fs::create_directory(store / "1");
  fs::create_symlink(dir_ / "nowhere", store / "2");
  std::ofstream(store / ".pwtmp-AbC123") << "torn";
  // Dated two hours back so that it is plainly not a write in progress; check has to leave even
  // this file where it is.
  fs::last_write_time(store / ".pwtmp-AbC123",
                      fs::file_time_type::clock::now() - std::chrono::hours(2));
  // Taken after the last change made by the test, so any difference later comes from check.
  const auto before = Snapshot(dir_);

  pw::ProgramRun check = Tool({"check", store.string()});
  EXPECT_EQ(check.exit_code, 1);
  for (const char* said :
       {"notes.txt: not a record name", "1: a folder or link", "2: a folder or link",
        "3: unreadable", "0: SSaveData ok", "(listing renumbers)"}) {
    EXPECT_NE(check.output.find(said), std::string::npos) << said << "\n" << check.output;
  }
  EXPECT_EQ(Snapshot(dir_), before);
}

// The exit code tells two kinds of failure apart: 1 when a file was read but holds no record, 2
// when the arguments or the path cannot be used. The file "garbage" gives both, 1 for dump and 2
// for check, which wants a folder.
TEST_F(RecordsToolTest, FailuresAreMessagesAndNonZeroExits) {
  ASSERT_EQ(Tool({"sample", dir_.string()}).exit_code, 0);
  std::ofstream(dir_ / "garbage") << "not a record";
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string said;
  };
  const Case cases[] = {
      {{"dump", (dir_ / "Scene").string()}, 2, "is a folder"},
      {{"dump", (dir_ / "missing").string()}, 2, "cannot read"},
      {{"dump", (dir_ / "no" / "such" / "0").string()}, 2, "no such folder"},
      {{"dump", (dir_ / "garbage").string()}, 1, "not an MS-NRBF stream"},
      {{"dump", (dir_ / "Scene" / "0").string(), "--fulll"}, 2, "usage"},
      {{"check", (dir_ / "garbage").string()}, 2, "not a folder"},
      {{"frobnicate", dir_.string()}, 2, "usage"},
      {{}, 2, "usage"},
  };
  for (const Case& c : cases) {
    // front and back must not be called on an empty list, and one case has no arguments.
    SCOPED_TRACE(c.args.empty() ? "" : c.args.front() + " " + c.args.back());
    pw::ProgramRun run = Tool(c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
  }
  // Dumping a path below a missing folder must not create that folder.
  EXPECT_FALSE(fs::exists(dir_ / "no"));
}

}  // namespace
}  // namespace pennywhim
