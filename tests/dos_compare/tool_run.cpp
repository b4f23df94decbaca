/*
 * Runs an outside program in a child process and collects its output and exit status. runTool()
 * makes a pipe and forks; the child turns into the tool in becomeTool(), while the parent reads
 * the pipe until it ends or the time limit passes, and then reaps the child. The child leads a
 * process group of its own, so that a timeout also ends the processes the tool started in that
 * group.
 */
#include "dos_compare/tool_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <sstream>

extern char** environ;

namespace dos_compare {

namespace {

// The exit status a child reports when exec itself failed; 127 as a shell's.
constexpr int kCouldNotStart = 127;

[[noreturn]] void becomeTool(const ToolCall& call, int outputFd) {
  ::setpgid(0, 0);
  ::dup2(outputFd, STDOUT_FILENO);
  ::dup2(outputFd, STDERR_FILENO);
  // With an empty standard input, a tool that asks a question gets the end of input instead of
  // waiting at the terminal.
  const int devNull = ::open("/dev/null", O_RDONLY);
  if (devNull >= 0) ::dup2(devNull, STDIN_FILENO);
  if (!call.directory.empty() && ::chdir(call.directory.c_str()) != 0) ::_exit(kCouldNotStart);
  for (const std::string& setting : call.environment) {
    // Only the first equals sign divides, so a value may contain more of them.
    const std::size_t equals = setting.find('=');
    ::setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
  }
  std::vector<char*> argv;
  for (const std::string& arg : call.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
  ::_exit(kCouldNotStart);
}

}  // namespace

ToolResult runTool(const ToolCall& call) {
  ToolResult result;
  std::array<int, 2> pipeFds{};
  // Both ends close at exec, but the copies dup2 makes on standard output and error do not, so the
  // tool holds just those two.
  if (call.argv.empty() || ::pipe2(pipeFds.data(), O_CLOEXEC) != 0) return result;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return result;
  }
  if (pid == 0) becomeTool(call, pipeFds[1]);
  ::close(pipeFds[1]);

  const auto deadline = std::chrono::steady_clock::now() + call.timeLimit;
  std::array<char, 4096> chunk{};
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      ::kill(-pid, SIGKILL);
      break;
    }
    pollfd waiting{.fd = pipeFds[0], .events = POLLIN, .revents = 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    // A poll that ran out of time goes round again, and the check at the top then records the
    // timeout.
    if (ready <= 0) continue;
    const ssize_t n = ::read(pipeFds[0], chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    // The end of the pipe comes only when every process holding its write end has closed it, which
    // is why the parent closes its own copy before the loop.
    if (n <= 0) break;
    result.output.append(chunk.data(), static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  int raw = 0;
  while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
  }
  if (result.timedOut) {
    result.ran = true;
    return result;
  }
  // A tool ended by a signal has no exit status and gets -1, so ok() is false for it.
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.ran = result.status != kCouldNotStart;
  return result;
}

ToolResult runTool(std::vector<std::string> argv, std::vector<std::string> environment) {
  ToolCall call;
  call.argv = std::move(argv);
  call.environment = std::move(environment);
  return runTool(call);
}

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace dos_compare
