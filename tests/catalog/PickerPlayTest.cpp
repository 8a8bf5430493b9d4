// `pick N` of a journey on real picker lists: the cell of data position N is scrolled into view
// and tapped as a finger would, in whichever list is shown.
#include <gtest/gtest.h>

#include "platform/core/Image.h"
#include "platform/core/Node.h"
#include "platform/harness/ScriptParser.h"
#include "platform/harness/ScriptRunner.h"
#include "platform/harness/TempDirectory.h"
#include "platform/widgets/ScrollView.h"
#include "tests/catalog/PickerScreen.h"

namespace pennywhim::testing {
namespace {

using Pick = RecordingHost::Pick;

std::string Play(PickerScreen& screen, const std::string& text) {
  auto script = pw::ScriptParser::Parse(text, "pick.pwscript");
  if (!script) return script.error().message;
  auto out = pw::TempDirectory::Create("pennywhim-pick-test");
  if (!out) return out.error().message;
  pw::PlayOptions options;
  options.out_dir = out->path();
  options.step_timeout = 0.5;
  options.real_time_floor = 0;  // the refused picks fail at once
  pw::ScriptRunner runner(screen.harness().engine(), options);
  pw::Status st = runner.Run(*script);
  return st ? "" : st.error().message;
}

TEST(PickerPlay, PickScrollsToThePositionAndTapsItsCell) {
  std::vector<int> avatar(21, 10), colours(6, 8);
  avatar[5] = 40;  // list F: 20 rows, far taller than its view
  auto started = PickerScreen::Start({.avatarCounts = avatar,
                                      .colorCounts = colours,
                                      .pickers = {{"List_Avatar", 1, 'F', -200, 0, 240, 500},
                                                  {"List_Makeup", 2, 'E', 200, 0, 160, 500}}});
  ASSERT_TRUE(started.ok()) << started.error().message;
  PickerScreen& screen = **started;
  screen.harness().RunFrames(2);
  struct Case {
    const char* step;
    Pick pick;
  };
  const Case cases[] = {
      {"pick 37 List_Avatar", {"OnClickItem", 37}},
      {"pick 1 List_Avatar", {"OnClickItem", 1}},
      {"pick 39 List_Avatar", {"OnClickItem", 39}},
      // A make-up palette starts with its none button: position 0 is item -1.
      {"pick 0 List_Makeup", {"OnClickColorItem", -1}},
      {"pick 8 List_Makeup", {"OnClickColorItem", 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    screen.host().picks.clear();
    EXPECT_EQ(Play(screen, c.step), "");
    EXPECT_EQ(screen.host().picks, std::vector<Pick>{c.pick});
  }
  EXPECT_LT(screen.harness().Find<pw::ScrollView>("List_Avatar")->vertical_normalized_position(),
            0.05f)
      << "the last pick was at the end of the list";

  screen.host().picks.clear();
  EXPECT_EQ(Play(screen, "pick 3"),
            "pick.pwscript:1: pick 3: several picker lists are shown (List_Avatar, List_Makeup): "
            "name one, pick N LIST");
  EXPECT_EQ(Play(screen, "pick 40 List_Avatar"),
            "pick.pwscript:1: pick 40 List_Avatar: 'List_Avatar' holds 40 positions");
  EXPECT_EQ(Play(screen, "pick 1 List_Hats"),
            "pick.pwscript:1: pick 1 List_Hats: the picker list 'List_Hats' is not shown");
  EXPECT_TRUE(screen.host().picks.empty());

  screen.harness().Find("List_Makeup")->SetActive(false);
  EXPECT_EQ(Play(screen, "pick 3"), "");
  EXPECT_EQ(screen.host().picks, (std::vector<Pick>{{"OnClickItem", 3}}));

  // A window over one list: the finger reaches only the other, so that is the one picked from.
  screen.harness().Find("List_Makeup")->SetActive(true);
  pw::Node* window = screen.harness().Find("Canvas")->CreateChild("GO_Window");
  window->AddComponent<pw::Image>();
  window->set_size({320, 560});
  window->SetLocalPosition({-200, 0, 0});
  screen.harness().RunFrames(2);
  screen.host().picks.clear();
  EXPECT_EQ(Play(screen, "pick 5"), "");
  EXPECT_EQ(screen.host().picks, (std::vector<Pick>{{"OnClickColorItem", 4}}));
  // Named, the covered list is still refused for what covers it.
  const std::string covered = Play(screen, "pick 5 List_Avatar");
  EXPECT_NE(covered.find("covered by 'GO_Window'"), std::string::npos) << covered;
}

}  // namespace
}  // namespace pennywhim::testing
