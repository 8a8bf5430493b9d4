#pragma once
// Reads a journey script: one command a line, words split by spaces, "double quotes" around a
// word with spaces (\" and \\ inside), `#` outside quotes starts a comment. Every line is checked
// before anything runs, so a typo fails at once with "FILE:LINE: command: why" instead of after
// a long walk through the app.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/base/Result.h"
#include "platform/harness/Script.h"

namespace pw {

class ScriptParser {
 public:
  // `file` names the script in messages.
  static Result<Script> Parse(std::string_view text, const std::string& file);
  static Result<Script> ParseFile(const std::filesystem::path& path);

  // A line's words; an error (without the file and line) for an unterminated quote.
  static Result<std::vector<std::string>> SplitWords(std::string_view line);
};

}  // namespace pw
