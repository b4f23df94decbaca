/*
 * Runs a program without a terminal and measures its wall time and resource usage. The standard
 * streams go to /dev/null, so the child reads end of file at once and its output costs no terminal
 * work. Failures to start or wait are thrown; runChecked also throws on an unexpected exit code.
 */
#include "support/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace bench {

ProcessResult runProcess(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  // The pointers borrow from argv, which outlives the spawn; the list must end in a null pointer.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; ++fd) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  ProcessResult result;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  // posix_spawnp returns its error number instead of setting errno, hence the test against zero.
  const int failed = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + argv[0]);
  int status = 0;
  // A signal can interrupt the wait while the child still runs, so EINTR retries.
  while (::wait4(pid, &status, 0, &result.usage) < 0) {
    if (errno != EINTR) throw std::runtime_error("cannot wait for " + argv[0]);
  }
  result.wall = std::chrono::steady_clock::now() - start;
  // A child killed by signal 9 yields 128 + 9 = 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

ProcessResult runChecked(const std::vector<std::string>& argv, int expected) {
  ProcessResult result = runProcess(argv);
  if (result.exitCode != expected) {
    throw std::runtime_error(argv[0] + " ended with " + std::to_string(result.exitCode) +
                             " instead of " + std::to_string(expected));
  }
  return result;
}

}  // namespace bench
