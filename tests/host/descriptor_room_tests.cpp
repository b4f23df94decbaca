#include "host/descriptor_room.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <string>
#include <vector>

namespace host {
namespace {

// What requireDescriptors(needed) says in a child process whose open
// descriptors are 0, 1, 2 and `others`, under a limit of `limit` open files:
// the refusal, or "" when the run may go on. The child writes it to its
// standard error, which is the pipe read here.
std::string refusalIn(const std::vector<int>& others, rlim_t limit, std::size_t needed) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipeFds[1], STDERR_FILENO);
    ::close_range(3, ~0U, 0);
    ::dup2(STDERR_FILENO, STDIN_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    for (const int fd : others) ::dup2(STDERR_FILENO, fd);
    const rlimit lowered{limit, limit};
    if (::setrlimit(RLIMIT_NOFILE, &lowered) != 0) ::_exit(2);
    try {
      requireDescriptors(needed);
    } catch (const std::exception& refused) {
      // The descriptors go back first: the sanitizers' checks of a call
      // need one of their own to look at memory with.
      for (const int fd : others) ::close(fd);
      const std::string said = refused.what();
      if (::write(STDERR_FILENO, said.data(), said.size()) < 0) ::_exit(3);
    }
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string said;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "child ended with " + std::to_string(status) + ": " + said;
  return said;
}

std::vector<int> range(int from, int to) {
  std::vector<int> fds;
  for (int fd = from; fd < to; ++fd) fds.push_back(fd);
  return fds;
}

// Only the free numbers under the limit count: descriptors open at or
// above it take no room, gaps below it are room, and so is what lies beyond
// a long run of open ones.
TEST(DescriptorRoom, CountsTheFreeDescriptorsUnderTheLimit) {
  struct Case {
    const char* what;
    std::vector<int> others;
    rlim_t limit;
    std::size_t needed;
    std::string said;  // what the refusal says of the room, or "" for none
  };
  std::vector<int> gaps = range(3, 60);
  std::erase(gaps, 10);
  std::erase(gaps, 20);
  std::vector<int> above = range(45, 50);
  const std::vector<Case> cases = {
      {"every one taken", range(3, 60), 40, 1, "(ulimit -n 40) leaves 0 free, and the run needs 1"},
      {"two gaps, three needed", gaps, 40, 3, "(ulimit -n 40) leaves 2 free, and the run needs 3"},
      {"two gaps, two needed", gaps, 40, 2, ""},
      {"open above the limit", above, 40, 37, ""},
      {"open above the limit, one more needed", above, 40, 38,
       "(ulimit -n 40) leaves 37 free, and the run needs 38"},
      {"many open, room beyond them", range(3, 200), 1000, 10, ""},
      {"many open, too little room beyond them", range(3, 200), 205, 10,
       "(ulimit -n 205) leaves 5 free, and the run needs 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string said = refusalIn(c.others, c.limit, c.needed);
    if (c.said.empty()) {
      EXPECT_EQ(said, "");
    } else {
      EXPECT_NE(said.find("too few file descriptors"), std::string::npos) << said;
      EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
  }
}

}  // namespace
}  // namespace host
