// A journey that goes wrong on the real shell: the failed step names its line and why, and leaves
// a screenshot and the display tree behind; a control under an open window is not pressed.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/harness/ScriptParser.h"
#include "platform/harness/ScriptRunner.h"
#include "platform/harness/TempDirectory.h"
#include "platform/image/PngCodec.h"
#include "tests/app/AppFixture.h"

namespace pennywhim::testing {
namespace {

namespace fs = std::filesystem;

struct Played {
  std::string error;  // empty when every step held
  fs::path out;
};

Played Play(AppRun& app, const pw::TempDirectory& out, const std::string& text) {
  auto script = pw::ScriptParser::Parse(text, "menu.pwscript");
  if (!script) return {script.error().message, out.path()};
  pw::PlayOptions options{.out_dir = out.path() / "out",
                          .data_dir = app.h().data_dir(),
                          .gallery_dir = out.path() / "gallery",
                          .step_timeout = 1,
                          .real_time_floor = 0};  // the failing step fails at once
  pw::ScriptRunner runner(app.h().engine(), options);
  pw::Status st = runner.Run(*script);
  return {st ? "" : st.error().message, options.out_dir};
}

TEST(PlayTest, AWrongExpectationStopsAtItsLineAndLeavesAScreenshotAndTheTree) {
  auto app = StartApp("02.Main");
  ASSERT_TRUE(app);
  auto out = pw::TempDirectory::Create("pennywhim-play-test");
  ASSERT_TRUE(out.ok());
  Played played = Play(*app, *out,
                       "screen 02.Main\n"
                       "# the menu is up\n"
                       "expect Button_Play shown\n"
                       "expect Button_Play hidden\n"
                       "press OnClickPlay\n");
  EXPECT_EQ(played.error, "menu.pwscript:4: expect Button_Play hidden: 'Button_Play' is shown");
  // The fifth line presses play, which would lead away from the menu.
  EXPECT_EQ(app->screen(), "02.Main") << "the steps after the failed one do not run";

  // Decoding the file shows that it is a complete image and not just a file with the right name.
  auto shot = pw::PngCodec::DecodeFile(played.out / "failure.png");
  ASSERT_TRUE(shot.ok()) << shot.error().message;
  EXPECT_EQ(shot->width(), 540);
  EXPECT_EQ(shot->height(), 960);
  std::ifstream in(played.out / "failure.json");
  // With exceptions turned off a broken file gives a discarded value, which the next line can
  // report as an ordinary failure.
  auto tree = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(tree.is_discarded());
  EXPECT_EQ(tree["screen"], "02.Main");
  // The tree also holds the names of the click handlers, the same names that a press step uses.
  EXPECT_NE(tree.dump().find("\"OnClickPlay\""), std::string::npos);
}

TEST(PlayTest, AControlUnderAnOpenWindowIsNotPressedAndTheWindowIsNamed) {
  auto app = StartApp("02.Main");
  ASSERT_TRUE(app);
  auto out = pw::TempDirectory::Create("pennywhim-play-test");
  ASSERT_TRUE(out.ok());
  // The window is opened by a script that has to succeed, so the cases below are known to start
  // with it on top.
  ASSERT_EQ(Play(*app, *out, "press OnClickWindowReview\nexpect Button_Review shown").error, "");
  struct Case {
    const char* step;
    const char* error;
  };
  // The window lies over the play button; the panel dims the rest of the menu.
  const Case cases[] = {
      {"press OnClickPlay",
       "menu.pwscript:1: press OnClickPlay: 'Button_Play' is covered by 'Review/GO_Window'"},
      {"press OnClickExit",
       "menu.pwscript:1: press OnClickExit: 'Button_Exit' is covered by 'Review/GO_Panel'"},
      {"tap Button_Privacy",
       "menu.pwscript:1: tap Button_Privacy: 'Button_Privacy' is covered by 'Review/GO_Panel'"},
  };
  // All cases share one app. That works because a refused step changes nothing, which the checks
  // in the loop confirm before the next case.
  for (const Case& c : cases) {
    EXPECT_EQ(Play(*app, *out, c.step).error, c.error);
    EXPECT_TRUE(app->state().GetShowReviewPopup()) << c.step << " reached the menu";
    EXPECT_EQ(app->quits, 0);
  }
  EXPECT_EQ(app->screen(), "02.Main");
}

}  // namespace
}  // namespace pennywhim::testing
