// The binary's headless screenshot path, run as a person would (an argument vector, no shell):
// the pictures it writes must show the screen, not merely exist.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/device/Process.h"
#include "platform/harness/TempDirectory.h"
#include "platform/image/PngCodec.h"

namespace pw {
namespace {

namespace fs = std::filesystem;

// Each test gets a new fixture object, so its data directory is its own and nothing one run stores
// can reach the next. Tests start the binary through Run and check it by exit code, output and,
// where it draws, a few sampled pixels.
class HeadlessScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, which is why the bodies use temp_ without checking
    // it again.
    ASSERT_TRUE(temp_.ok());
    ::setenv("PENNYWHIM_DATA_DIR", temp_->path().c_str(), 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  // Takes the arguments without the program's name. A program that could not be run fails the test
  // here and comes back as exit code -1, so a caller expecting 0 stops as well.
  ProgramRun Run(std::vector<std::string> args) {
    args.insert(args.begin(), PW_PENNYWHIM_BINARY);
    auto run = RunToEnd(args);
    EXPECT_TRUE(run.ok()) << run.error().message;
    return run ? *run : ProgramRun{-1, ""};
  }

  // A point of the picture and what its colour must be like.
  struct Probe {
    int x, y;
    const char* what;
    // A plain function pointer: the lambdas given for it must not capture anything.
    bool (*looks_right)(Rgba8);
  };
  // The size checks are not fatal, so the probes are still read after a mismatch; probes must lie
  // within 540 by 960.
  void ExpectPicture(const fs::path& file, const std::vector<Probe>& probes) {
    auto picture = PngCodec::DecodeFile(file);
    ASSERT_TRUE(picture.ok()) << picture.error().message;
    EXPECT_EQ(picture->width(), 540);
    EXPECT_EQ(picture->height(), 960);
    for (const Probe& p : probes) {
      const Rgba8 c = picture->Pixel(p.x, p.y);
      EXPECT_TRUE(p.looks_right(c)) << p.what << " at " << p.x << "," << p.y << ": " << int(c.r)
                                    << " " << int(c.g) << " " << int(c.b);
    }
  }

  Result<TempDirectory> temp_ = TempDirectory::Create("pw-screenshots");
};

TEST_F(HeadlessScreenshotTest, MenuShowsItsPlayButtonOnThePinkSky) {
  const fs::path shot = temp_->path() / "menu.png";
  ProgramRun run =
      Run({"--headless", "--screen", "02.Main", "--frames", "3", "--screenshot", shot.string()});
  // Fatal, so no picture is decoded after a failed run; the program's output explains why.
  ASSERT_EQ(run.exit_code, 0) << run.output;
  // Probes compare channels rather than exact colours: with red 100 and blue 90, green passes from
  // 161 up.
  ExpectPicture(shot,
                {
                    {222, 560, "the green play button",
                     [](Rgba8 c) { return c.g > c.r + 60 && c.g > c.b + 60; }},
                    {270, 420, "the pink sky", [](Rgba8 c) { return c.r > 200 && c.r > c.g; }},
                    {150, 905, "the yellow privacy button",
                     [](Rgba8 c) { return c.r > 200 && c.g > 170 && c.b < 120; }},
                });
}

TEST_F(HeadlessScreenshotTest, EngineDemoShowsItsTintedSquare) {
  const fs::path shot = temp_->path() / "demo.png";
  ProgramRun run = Run({"--engine-demo", "--headless", "--resources", PW_CORE_FIXTURE_RESOURCES,
                        "--frames", "3", "--screenshot", shot.string()});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  ExpectPicture(shot, {
                          {135, 220, "the tinted square",
                           [](Rgba8 c) { return c.r > 200 && c.g < 140 && c.b < 100; }},
                          {405, 220, "the sliced panel's cream middle",
                           [](Rgba8 c) { return c.r > 230 && c.g > 220 && c.b > 180; }},
                      });
}

TEST_F(HeadlessScreenshotTest, UnknownScreenFails) {
  ProgramRun run = Run({"--headless", "--screen", "NoSuchScreen", "--frames", "1"});
  EXPECT_NE(run.exit_code, 0);
  // A nonzero code alone could come from any failure, even Run's own -1; the name in the output
  // ties it to the screen asked for.
  EXPECT_NE(run.output.find("NoSuchScreen"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace pw
