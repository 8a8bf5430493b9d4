#pragma once
// A stand-in for a desktop program (the file opener) that writes each argument it got on its own
// line into a log, so tests see exactly what it was handed.

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace pw::testing {

class ProgramRecorder {
 public:
  explicit ProgramRecorder(const std::filesystem::path& dir)
      : program_(dir / "recorder.sh"), log_(dir / "recorder.log") {
    std::ofstream(program_) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                            << log_.string() << ".part\"\nmv \"" << log_.string() << ".part\" \""
                            << log_.string() << "\"\n";
    ::chmod(program_.c_str(), 0755);
  }

  const std::filesystem::path& program() const { return program_; }

  // The arguments of the run, once it has finished (empty if it never ran within a few seconds).
  std::vector<std::string> WaitForArguments() const {
    for (int i = 0; i < 500 && !std::filesystem::exists(log_); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<std::string> lines;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::filesystem::path program_;
  std::filesystem::path log_;
};

}  // namespace pw::testing
