#pragma once
// Running helper programs of the desktop (xdg-user-dir, the file opener). Programs are started
// directly with an argument vector, never through a shell, so no argument (a file name, a folder)
// can turn into a command.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace pw {

// The executable `name` would resolve to on $PATH, or nothing. A name with a '/' is taken as a
// path and returned when it is executable.
std::optional<std::filesystem::path> FindProgram(std::string_view name);

// Runs argv and waits for it; returns what it wrote to standard output. A program that cannot be
// started or exits with a failure status is an error.
Result<std::string> RunAndCapture(const std::vector<std::string>& argv);

// Runs argv to its end and reports how it ended, with standard output and error together (for
// tests and tools that check a program's messages). Only failing to start it is an error.
struct ProgramRun {
  int exit_code = 0;  // 128 + the signal when it was killed
  std::string output;
};
Result<ProgramRun> RunToEnd(const std::vector<std::string>& argv);

// Starts argv without waiting for it; the child is reaped in the background when it ends.
Status Launch(const std::vector<std::string>& argv);

}  // namespace pw
