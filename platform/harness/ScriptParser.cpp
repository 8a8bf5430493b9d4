/*
 * Turns a journey script's text into checked steps, so that a malformed line is reported before
 * anything runs. Parse cuts the text into lines, SplitWords cuts a line into words, the command
 * table gives the permitted number of arguments, and CheckWords then tests their form and fills in
 * the step's number. The order matters, because CheckWords indexes words that only the count check
 * guarantees. The first error ends the parse with a message naming file, line and step, and no
 * partial script is returned.
 */
#include "platform/harness/ScriptParser.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace pw {
namespace {

// What a command's words must look like, checked before the run.
struct Grammar {
  ScriptCommand command;
  // Both limits leave out the command word itself, so "back" has 0 and 0.
  int min_words;
  int max_words;
  const char* usage;
};

// Built on the first call and kept for the life of the program, so references to its entries stay
// valid. The lookup is exact, including upper and lower case.
const std::map<std::string, Grammar, std::less<>>& Commands() {
  static const std::map<std::string, Grammar, std::less<>> commands = {
      {"screen", {ScriptCommand::Screen, 1, 1, "screen NAME"}},
      {"press", {ScriptCommand::Press, 1, 2, "press CALLBACK [ARG]"}},
      {"tap", {ScriptCommand::Tap, 1, 1, "tap NODE"}},
      {"pick", {ScriptCommand::Pick, 1, 2, "pick N [LIST]"}},
      {"slot", {ScriptCommand::Slot, 1, 2, "slot N [CALLBACK]"}},
      {"drag", {ScriptCommand::DragBy, 3, 4, "drag NODE DX DY [FRAMES] | drag NODE to NODE2"}},
      {"hold", {ScriptCommand::HoldBy, 3, 3, "hold NODE DX DY | hold NODE to NODE2"}},
      {"release", {ScriptCommand::Release, 0, 0, "release"}},
      {"type", {ScriptCommand::Type, 1, 1, "type \"TEXT\""}},
      {"enter", {ScriptCommand::Enter, 0, 0, "enter"}},
      {"back", {ScriptCommand::Back, 0, 0, "back"}},
      {"wait", {ScriptCommand::Wait, 1, 1, "wait SECONDS"}},
      {"frames", {ScriptCommand::Frames, 1, 1, "frames N"}},
      {"expect", {ScriptCommand::Expect, 2, 2, "expect NODE shown|hidden|missing"}},
      {"expect-text", {ScriptCommand::ExpectText, 2, 2, "expect-text NODE \"TEXT\""}},
      {"expect-files", {ScriptCommand::ExpectFiles, 2, 2, "expect-files DIR N"}},
      {"expect-gallery", {ScriptCommand::ExpectGallery, 2, 2, "expect-gallery EXT N"}},
      {"shot", {ScriptCommand::Shot, 1, 1, "shot FILE"}},
      {"tree", {ScriptCommand::Tree, 1, 1, "tree FILE"}},
      {"expect-shot", {ScriptCommand::ExpectShot, 1, 1, "expect-shot FILE"}},
      {"restart", {ScriptCommand::Restart, 0, 0, "restart"}},
  };
  return commands;
}

constexpr int kMaxCount = 1000000;
constexpr double kMaxSeconds = 3600;

// from_chars takes no leading space or plus sign and reports a number too large for int. Requiring
// it to stop at the word's end refuses "3x", and out is written only on success.
bool ParseCount(const std::string& word, int& out) {
  int n = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), n);
  if (ec != std::errc() || end != word.data() + word.size() || n < 0 || n > kMaxCount) return false;
  out = n;
  return true;
}

bool ParseSeconds(const std::string& word, double& out) {
  if (word.empty()) return false;
  std::istringstream in(word);
  // Keeps the decimal point a point whatever the global locale is.
  in.imbue(std::locale::classic());
  double s = 0;
  // Reading "2.5" runs into the end of the stream and sets eof; "2.5s" stops at the s, so it is
  // refused.
  if (!(in >> s) || !in.eof() || !std::isfinite(s) || s < 0 || s > kMaxSeconds) return false;
  out = s;
  return true;
}

// ParseSeconds refuses negative values, so one leading minus is taken off first: "-40" is tested
// as "40". Its limit applies too, which keeps a delta within 3600 either way. The value itself is
// dropped, and step.words keeps the text.
bool ParseCanvasDelta(const std::string& word) {
  double unused = 0;
  std::string digits = word.size() > 1 && word[0] == '-' ? word.substr(1) : word;
  return ParseSeconds(digits, unused);
}

// A path inside the run's own folders: relative, no "..", no empty parts.
bool IsPlainRelativePath(std::string_view path) {
  if (path.empty()) return false;
  std::filesystem::path p(path);
  if (p.is_absolute()) return false;
  for (const auto& part : p) {
    // A trailing slash gives an empty last part, so "shots/" is refused while "shots/a.png"
    // passes.
    if (part == ".." || part.empty()) return false;
  }
  return true;
}

// Why the words do not fit the command, or empty.
std::string CheckWords(ScriptStep& step) {
  const auto& w = step.words;
  int count = 0;
  switch (step.command) {
    case ScriptCommand::Pick:
    case ScriptCommand::Slot:
      if (!ParseCount(w[0], count)) return "'" + w[0] + "' is not a position (0, 1, 2, ...)";
      step.number = count;
      return "";
    case ScriptCommand::DragBy:
    case ScriptCommand::HoldBy:
      // "drag Arm to Box" arrives as the words Arm, to, Box. Only the command changes here; the
      // words stay in place, so the target is still the third one.
      if (w[1] == "to") {
        if (w.size() > 3) return "'to NODE' takes no number of frames";
        step.command =
            step.command == ScriptCommand::DragBy ? ScriptCommand::DragTo : ScriptCommand::HoldTo;
        return "";
      }
      if (!ParseCanvasDelta(w[1]) || !ParseCanvasDelta(w[2]))
        return "DX and DY must be numbers (canvas units), or 'to NODE'";
      // A long drag (the figures' journeys drag for seconds); otherwise the runner's usual steps.
      if (w.size() > 3) {
        // Zero is refused because number stays 0 when no count is given: "drag Arm 40 0 120"
        // stores 120, "drag Arm 40 0" leaves 0.
        if (!ParseCount(w[3], count) || count < 1 || count > 3600)
          return "'" + w[3] + "' is not a number of frames (1 to 3600)";
        step.number = count;
      }
      return "";
    case ScriptCommand::Wait:
      if (!ParseSeconds(w[0], step.number))
        return "'" + w[0] + "' is not a number of seconds (0 to 3600)";
      return "";
    case ScriptCommand::Frames:
      if (!ParseCount(w[0], count)) return "'" + w[0] + "' is not a number of frames";
      step.number = count;
      return "";
    case ScriptCommand::Expect:
      if (w[1] != "shown" && w[1] != "hidden" && w[1] != "missing")
        return "the state must be shown, hidden or missing, not '" + w[1] + "'";
      return "";
    case ScriptCommand::ExpectFiles:
    case ScriptCommand::ExpectGallery: {
      if (!ParseCount(w[1], count)) return "'" + w[1] + "' is not a number of files";
      step.number = count;
      if (step.command == ScriptCommand::ExpectFiles) {
        // Leading slashes are dropped for this check only, and step.words keeps them. A lone "/"
        // leaves nothing to check and is accepted.
        std::string_view dir = w[0];
        while (!dir.empty() && dir.front() == '/') dir.remove_prefix(1);
        if (!dir.empty() && !IsPlainRelativePath(dir))
          return "'" + w[0] + "' is not a folder of the data directory";
      } else {
        std::string_view ext = w[0];
        // One leading dot is optional, so "gif" and ".gif" both pass; "tar.gz" fails on its inner
        // dot.
        if (!ext.empty() && ext.front() == '.') ext.remove_prefix(1);
        if (ext.empty() || ext.find_first_of("/\\.*?") != std::string_view::npos)
          return "'" + w[0] + "' is not a file extension";
      }
      return "";
    }
    case ScriptCommand::Shot:
    case ScriptCommand::Tree:
    case ScriptCommand::ExpectShot:
      if (!IsPlainRelativePath(w[0]))
        return "'" + w[0] + "' must be a relative path inside the output folder";
      return "";
    // The remaining commands take names or free text, for which the word count is the only check.
    default:
      return "";
  }
}

// A word as a script would write it (quoted when it needs quotes), for messages.
std::string AsWritten(const std::string& word) {
  // An empty word needs quotes to be visible at all. The backslashes added below are the ones
  // SplitWords takes away again.
  if (!word.empty() && word.find_first_of(" \t\"#\\") == std::string::npos) return word;
  std::string quoted = "\"";
  for (char c : word) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

// A blank or comment line gives an empty list, not an error. Quotes may only enclose a whole word.
Result<std::vector<std::string>> ScriptParser::SplitWords(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  // Counting the carriage return as space lets scripts with Windows line ends parse alike.
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (i < line.size()) {
    while (i < line.size() && space(line[i])) ++i;
    // A # starts a comment only where a word could begin, so a#b is one word.
    if (i >= line.size() || line[i] == '#') break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // A backslash escapes only a quote or another backslash; before any other character it
        // stays in the text.
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) c = line[i++];
        word += c;
      }
      if (!closed) return MakeError("a quote is not closed");
      if (i < line.size() && !space(line[i]) && line[i] != '#')
        return MakeError("a closing quote must end its word");
    } else {
      while (i < line.size() && !space(line[i])) {
        if (line[i] == '"') return MakeError("a quote inside a word");
        word += line[i++];
      }
    }
    // Reached for "" too, so an empty quoted word counts as an argument.
    words.push_back(std::move(word));
  }
  return words;
}

Result<Script> ScriptParser::Parse(std::string_view text, const std::string& file) {
  Script script;
  script.file = file;
  int line_number = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // For "back\nenter" the lines end at 4 and 10, so start becomes 5 and then 11, past the size
    // of 10, which ends the loop.
    start = end + 1;
    ++line_number;
    auto words = SplitWords(line);
    const std::string where = file + ":" + std::to_string(line_number) + ": ";
    if (!words) {
      // There are no words to rebuild the step from, so the message shows the raw line.
      std::string trimmed(line);
      return MakeError(where + trimmed + ": " + words.error().message);
    }
    if (words->empty()) continue;
    ScriptStep step;
    step.line = line_number;
    const std::string name = words->front();
    // Rebuilt from the words, which drops the comment and reduces the spacing to single blanks.
    for (const auto& w : *words) step.source += (step.source.empty() ? "" : " ") + AsWritten(w);
    auto it = Commands().find(name);
    if (it == Commands().end()) return MakeError(where + step.source + ": unknown command");
    const Grammar& g = it->second;
    step.command = g.command;
    step.words.assign(words->begin() + 1, words->end());
    const int n = static_cast<int>(step.words.size());
    if (n < g.min_words || n > g.max_words)
      return MakeError(where + step.source + ": expected " + g.usage);
    // Has to run before the step is stored, since it may change the command and set the number.
    if (std::string why = CheckWords(step); !why.empty())
      return MakeError(where + step.source + ": " + why);
    script.steps.push_back(std::move(step));
    if (end == text.size()) break;
  }
  return script;
}

Result<Script> ScriptParser::ParseFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return MakeError(path.string() + ": cannot read the script");
  std::ostringstream text;
  text << in.rdbuf();
  // The path also becomes the script's file name and the prefix of its error messages.
  return Parse(text.str(), path.string());
}

}  // namespace pw
