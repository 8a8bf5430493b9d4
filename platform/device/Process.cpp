/*
 * Finds programs on the search path and runs them as child processes through posix_spawn. The
 * public runners share Spawn: RunToEnd and RunAndCapture hand the child a pipe, read it to its end
 * and only then collect the exit status, while Launch uses no pipe and leaves the waiting to a
 * detached thread. Failures to find or start a program come back as errors from Spawn and are
 * passed on unchanged.
 */
#include "platform/device/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace pw {
namespace {

namespace fs = std::filesystem;

// Directories usually carry the execute bit too, so access() alone would accept them.
bool IsExecutableFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

// The pointers refer into argv's own strings, so argv must stay alive and unchanged while they are
// in use. The closing null marks the end of the list for the new program.
std::vector<char*> ArgvPointers(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  pointers.reserve(argv.size() + 1);
  for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Spawns argv[0] (already resolved to a path) with stdin from /dev/null and, when `stdout_fd` is
// not -1, standard output into that descriptor.
Result<pid_t> Spawn(const std::vector<std::string>& argv, int stdout_fd, int close_fd,
                    bool merge_stderr = false) {
  if (argv.empty()) return MakeError("no program to run");
  auto program = FindProgram(argv.front());
  if (!program) return MakeError("program '" + argv.front() + "' not found");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (stdout_fd >= 0) posix_spawn_file_actions_adddup2(&actions, stdout_fd, STDOUT_FILENO);
  if (stdout_fd >= 0 && merge_stderr) {
    posix_spawn_file_actions_adddup2(&actions, stdout_fd, STDERR_FILENO);
  }
  if (close_fd >= 0) posix_spawn_file_actions_addclose(&actions, close_fd);
  std::vector<char*> args = ArgvPointers(argv);
  pid_t pid = 0;
  int err = ::posix_spawn(&pid, program->c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so errno is not consulted here.
  if (err != 0) {
    return MakeError("cannot start '" + argv.front() + "': " + std::strerror(err));
  }
  return pid;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    // A signal can interrupt the wait while the child still runs; only other errors give up.
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace

std::optional<std::filesystem::path> FindProgram(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string_view::npos) {
    fs::path path(name);
    return IsExecutableFile(path) ? std::optional(path) : std::nullopt;
  }
  const char* search = std::getenv("PATH");
  std::string_view dirs = search ? search : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    std::size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    // An empty entry means the current directory: "/usr/bin::/bin" tries /usr/bin, then ".", then
    // /bin.
    fs::path candidate = fs::path(dir.empty() ? "." : std::string(dir)) / std::string(name);
    if (IsExecutableFile(candidate)) return candidate;
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

Result<ProgramRun> RunToEnd(const std::vector<std::string>& argv) {
  int fds[2];
  // Close-on-exec keeps both ends out of other programs spawned meanwhile; a stray copy of the
  // write end would hold off end of file below. The dup2 in Spawn gives the child an output
  // descriptor without that mark.
  if (::pipe2(fds, O_CLOEXEC) != 0) return MakeError(std::string("pipe: ") + std::strerror(errno));
  auto pid = Spawn(argv, fds[1], fds[0], /*merge_stderr=*/true);
  ::close(fds[1]);
  if (!pid) {
    ::close(fds[0]);
    return pid.error();
  }
  ProgramRun run;
  char buffer[4096];
  // Reading comes before waiting: a child that filled the pipe would block on its write while the
  // parent blocked on its exit. End of file can arrive only because the parent has closed its own
  // write end above.
  for (;;) {
    ssize_t got = ::read(fds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    run.output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fds[0]);
  int status = WaitFor(*pid);
  if (status < 0) return MakeError("cannot wait for '" + argv.front() + "'");
  // A child killed by signal 9 reports 128 + 9 = 137.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

Result<std::string> RunAndCapture(const std::vector<std::string>& argv) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return MakeError(std::string("pipe: ") + std::strerror(errno));
  auto pid = Spawn(argv, fds[1], fds[0]);
  ::close(fds[1]);
  if (!pid) {
    ::close(fds[0]);
    return pid.error();
  }
  std::string output;
  char buffer[4096];
  for (;;) {
    ssize_t got = ::read(fds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fds[0]);
  int status = WaitFor(*pid);
  // Death by a signal counts as failure too, and the output captured so far is dropped.
  if (status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return MakeError("'" + argv.front() + "' failed");
  }
  return output;
}

Status Launch(const std::vector<std::string>& argv) {
  // With no descriptor to redirect to, the child keeps writing to this process's own output and
  // error streams.
  auto pid = Spawn(argv, -1, -1);
  if (!pid) return pid.error();
  // The opener may outlive this call by seconds; reaping it off the main thread keeps the UI
  // responsive and leaves no zombie behind.
  std::thread([child = *pid] { WaitFor(child); }).detach();
  return Status::Ok();
}

}  // namespace pw
