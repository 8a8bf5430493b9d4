// Journey scripts: how lines become steps, and the errors that stop a script before it runs.
#include "platform/harness/ScriptParser.h"

#include <gtest/gtest.h>

namespace pw {
namespace {

TEST(ScriptParserTest, LinesBecomeSteps) {
  // The wait line ends in \r\n and the last line has no newline at all. Both must parse like the
  // rest, so the carriage return may not end up in the word "0.25".
  auto script = ScriptParser::Parse(
      "# a comment line\n"
      "screen 02.Main\n"
      "\n"
      "  press OnClickCategory 5   # trailing comment\n"
      "tap \"Dropdown List/Item 10\"\n"
      "drag Sticker -120.5 300\n"
      "drag Sticker to GO_TrashArea\n"
      "type \"Tom \\\"the cat\\\" #1\"\n"
      "expect-text Txt_Title \"\"\n"
      "wait 0.25\r\n"
      "pick 12 SR_AvatarF\n"
      "expect-files /Avatar 2\n"
      "hold Sticker to GO_TrashArea\n"
      "hold Sticker 10 -20\n"
      "release\n"
      "drag Sticker 40 0 120",
      "walk.pwscript");
  ASSERT_TRUE(script.ok()) << script.error().message;
  // The words leave out the command itself and hold the text after unquoting: \" becomes a plain
  // quote, a # inside quotes starts no comment, and "" stays as an empty word.
  struct Expected {
    int line;
    ScriptCommand command;
    std::vector<std::string> words;
    // The number is filled only where the command takes a count, position or duration: 12 for
    // pick, 2 for expect-files, 120 for the frames of the last drag. An argument of press or a
    // drag distance leaves it 0.
    double number;
  };
  // One command word can give two commands: "to" as the second argument selects DragTo or HoldTo,
  // anything else there is read as DX. The word "to" itself stays in the list, so the target node
  // is the third word.
  const Expected expected[] = {
      {2, ScriptCommand::Screen, {"02.Main"}, 0},
      {4, ScriptCommand::Press, {"OnClickCategory", "5"}, 0},
      {5, ScriptCommand::Tap, {"Dropdown List/Item 10"}, 0},
      {6, ScriptCommand::DragBy, {"Sticker", "-120.5", "300"}, 0},
      {7, ScriptCommand::DragTo, {"Sticker", "to", "GO_TrashArea"}, 0},
      {8, ScriptCommand::Type, {"Tom \"the cat\" #1"}, 0},
      {9, ScriptCommand::ExpectText, {"Txt_Title", ""}, 0},
      {10, ScriptCommand::Wait, {"0.25"}, 0.25},
      {11, ScriptCommand::Pick, {"12", "SR_AvatarF"}, 12},
      {12, ScriptCommand::ExpectFiles, {"/Avatar", "2"}, 2},
      {13, ScriptCommand::HoldTo, {"Sticker", "to", "GO_TrashArea"}, 0},
      {14, ScriptCommand::HoldBy, {"Sticker", "10", "-20"}, 0},
      {15, ScriptCommand::Release, {}, 0},
      {16, ScriptCommand::DragBy, {"Sticker", "40", "0", "120"}, 120},
  };
  // A wrong count has to end the test here, because the loop indexes both lists by the same
  // number.
  ASSERT_EQ(script->steps.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const ScriptStep& step = script->steps[i];
    SCOPED_TRACE(step.source);
    EXPECT_EQ(step.line, expected[i].line);
    EXPECT_EQ(step.command, expected[i].command);
    EXPECT_EQ(step.words, expected[i].words);
    EXPECT_EQ(step.number, expected[i].number);
  }
  // Messages quote the step as it was written.
  EXPECT_EQ(script->steps[2].source, "tap \"Dropdown List/Item 10\"");
  EXPECT_EQ(script->steps[6].source, "expect-text Txt_Title \"\"");
}

// Each message is built as file:line: step: reason, and is compared whole, so changing any wording
// in the parser means changing it here too.
TEST(ScriptParserTest, FaultsNameTheFileLineAndWhy) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Commands are case sensitive ("Press" is unknown), and numbers must use up their whole word:
  // "2x" is refused rather than read as 2. A wrong number of words is answered with the usage of
  // the command, a bad word with that word in quotes.
  const Case cases[] = {
      {"screen 02.Main\n\njump 3", "j.pwscript:3: jump 3: unknown command"},
      {"Press OnClickPlay", "j.pwscript:1: Press OnClickPlay: unknown command"},
      {"screen", "j.pwscript:1: screen: expected screen NAME"},
      {"back now", "j.pwscript:1: back now: expected back"},
      {"press A 1 2", "j.pwscript:1: press A 1 2: expected press CALLBACK [ARG]"},
      {"frames -3", "j.pwscript:1: frames -3: '-3' is not a number of frames"},
      {"frames 2x", "j.pwscript:1: frames 2x: '2x' is not a number of frames"},
      {"wait soon", "j.pwscript:1: wait soon: 'soon' is not a number of seconds (0 to 3600)"},
      {"wait 1e9", "j.pwscript:1: wait 1e9: '1e9' is not a number of seconds (0 to 3600)"},
      {"pick -1", "j.pwscript:1: pick -1: '-1' is not a position (0, 1, 2, ...)"},
      {"slot three", "j.pwscript:1: slot three: 'three' is not a position (0, 1, 2, ...)"},
      {"drag A 10",
       "j.pwscript:1: drag A 10: expected drag NODE DX DY [FRAMES] | drag NODE to NODE2"},
      {"drag A 10 5 0", "j.pwscript:1: drag A 10 5 0: '0' is not a number of frames (1 to 3600)"},
      {"drag A 10 5 9999",
       "j.pwscript:1: drag A 10 5 9999: '9999' is not a number of frames (1 to 3600)"},
      {"drag A to B 5", "j.pwscript:1: drag A to B 5: 'to NODE' takes no number of frames"},
      {"hold A up 10",
       "j.pwscript:1: hold A up 10: DX and DY must be numbers (canvas units), or 'to NODE'"},
      {"release now", "j.pwscript:1: release now: expected release"},
      {"drag A up 10",
       "j.pwscript:1: drag A up 10: DX and DY must be numbers (canvas units), or 'to NODE'"},
      {"expect A visible",
       "j.pwscript:1: expect A visible: the state must be shown, hidden or missing, not "
       "'visible'"},
      {"expect-files ../etc 1",
       "j.pwscript:1: expect-files ../etc 1: '../etc' is not a folder of the data directory"},
      {"expect-gallery */png 1",
       "j.pwscript:1: expect-gallery */png 1: '*/png' is not a file extension"},
      {"shot /tmp/x.png",
       "j.pwscript:1: shot /tmp/x.png: '/tmp/x.png' must be a relative path inside the output "
       "folder"},
      {"tree ../up.json",
       "j.pwscript:1: tree ../up.json: '../up.json' must be a relative path inside the output "
       "folder"},
      {"type \"open", "j.pwscript:1: type \"open: a quote is not closed"},
      {"type \"a\"b", "j.pwscript:1: type \"a\"b: a closing quote must end its word"},
      {"tap a\"b\"", "j.pwscript:1: tap a\"b\": a quote inside a word"},
  };
  for (const Case& c : cases) {
    auto script = ScriptParser::Parse(c.text, "j.pwscript");
    // Stops at the first text that is wrongly accepted, since the next line reads an error that
    // would not exist.
    ASSERT_FALSE(script.ok()) << c.text;
    EXPECT_EQ(script.error().message, c.message);
  }
}

// A script without steps is valid, not a fault. A file that cannot be read is an error, so a
// mistyped path does not pass as an empty journey.
TEST(ScriptParserTest, AnEmptyScriptHasNoSteps) {
  auto script = ScriptParser::Parse("\n# nothing to do\n   \n", "empty.pwscript");
  ASSERT_TRUE(script.ok());
  EXPECT_TRUE(script->steps.empty());
  EXPECT_FALSE(ScriptParser::ParseFile("/no/such/journey.pwscript").ok());
}

}  // namespace
}  // namespace pw
