// Times a program from its start to the moment it finishes writing a file (its first frame, as
// a PNG), and to its exit: "start to the first frame" is what a child waits for, while the exit
// (devices closed, memory handed back) is not. Linux only: the file is watched with inotify.
//
//   start-bench-first-frame FILE -- PROGRAM [ARG ...]
// prints "<ms to FILE written> <ms to exit>" and exits with the program's status.

#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int Fail(const std::string& why) {
  std::fprintf(stderr, "start-bench-first-frame: %s\n", why.c_str());
  return 2;
}

double MsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || std::strcmp(argv[2], "--") != 0) {
    return Fail("usage: start-bench-first-frame FILE -- PROGRAM [ARG ...]");
  }
  const std::filesystem::path file = std::filesystem::absolute(argv[1]);
  std::error_code ec;
  std::filesystem::remove(file, ec);
  const int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, file.parent_path().c_str(), IN_CLOSE_WRITE) < 0) {
    return Fail("cannot watch " + file.parent_path().string());
  }
  const auto t0 = Clock::now();
  const pid_t child = fork();
  if (child < 0) return Fail("cannot start the program");
  if (child == 0) {
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  // Events until the file is closed after writing; the program may write others beside it.
  double written = -1;
  std::vector<char> events(64 * 1024);
  while (written < 0) {
    const ssize_t n = read(watch, events.data(), events.size());
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(events.data() + at);
      if (e->len > 0 && file.filename() == e->name) written = MsSince(t0);
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  const double exited = MsSince(t0);
  if (written < 0) return Fail("the program never wrote " + file.string());
  std::printf("%.2f %.2f\n", written, exited);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
