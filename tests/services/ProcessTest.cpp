/*
 * Runs real programs through RunAndCapture and Launch, and looks them up with FindProgram, to pin
 * down how arguments, failures and lookups come back. The tests share no state.
 */
#include "platform/device/Process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/harness/TempDirectory.h"

namespace pw {
namespace {

namespace fs = std::filesystem;

TEST(ProcessTest, ArgumentsReachTheProgramVerbatimWithoutAShell) {
  TempDirectory dir = TempDirectory::Create("pwtest").value();
  const std::string marker = (dir.path() / "pwned").string();
  const std::vector<std::string> tricky = {
      "a b", "; touch " + marker, "$(touch " + marker + ")", "`touch " + marker + "`", "'\"", "-n"};
  // printf reuses its format while arguments remain, so six arguments print six bracketed groups
  // and a split or merged argument shows in the output.
  std::vector<std::string> argv = {"printf", "[%s]"};
  argv.insert(argv.end(), tricky.begin(), tricky.end());
  auto output = RunAndCapture(argv);
  ASSERT_TRUE(output.ok()) << output.error().message;
  std::string expected;
  for (const std::string& arg : tricky) expected += "[" + arg + "]";
  EXPECT_EQ(*output, expected);
  EXPECT_FALSE(fs::exists(marker));
}

TEST(ProcessTest, FailuresAreErrors) {
  EXPECT_FALSE(RunAndCapture({"pw-no-such-program"}).ok());
  // This program starts normally but exits with a nonzero status, which counts as an error too.
  EXPECT_FALSE(RunAndCapture({"false"}).ok());
  EXPECT_FALSE(RunAndCapture({}).ok());
  EXPECT_FALSE(Launch({"pw-no-such-program"}).ok());
}

TEST(ProcessTest, FindProgramSearchesPathAndChecksExecutables) {
  TempDirectory dir = TempDirectory::Create("pwtest").value();
  const fs::path plain = dir.path() / "plain";
  std::ofstream(plain) << "not a program";
  EXPECT_TRUE(FindProgram("sh").has_value());
  EXPECT_FALSE(FindProgram("pw-no-such-program").has_value());
  // The file exists but lacks execute permission; after the chmod the same path is found.
  EXPECT_FALSE(FindProgram(plain.string()).has_value());
  ::chmod(plain.c_str(), 0755);
  EXPECT_EQ(FindProgram(plain.string()), plain);
  EXPECT_FALSE(FindProgram("").has_value());
}

}  // namespace
}  // namespace pw
