#include "host/signals/signals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace host::signals {
namespace {

// The recorded ending is for the whole process, so this runs in a child of
// its own: exit code 0 when every step held.
int endingSignalSteps() {
  signals::watch();
  if (signals::termination() != 0 || signals::takeTermination() != 0) return 1;
  ::raise(SIGTERM);  // recorded, and the process lives on
  ::raise(SIGINT);   // the first one counts
  if (signals::termination() != SIGTERM) return 2;
  if (signals::takeTermination() != SIGTERM) return 3;
  // Clean-up after the interruption is not interrupted again.
  if (signals::takeTermination() != 0) return 4;
  if (signals::termination() != SIGTERM) return 5;
  return 0;
}

TEST(Signals, EndingSignalIsRecordedAndTakenOnce) {
  EXPECT_EXIT(::_exit(endingSignalSteps()), ::testing::ExitedWithCode(0), "");
}

// Each in a child of its own, as the dispositions are the whole process's.
TEST(Signals, IgnoredAtStartStaysIgnoredAndFileSizeIsIgnored) {
  EXPECT_EXIT(
      {
        ::signal(SIGHUP, SIG_IGN);  // as nohup starts a program
        signals::watch();
        ::raise(SIGHUP);
        ::raise(SIGXFSZ);
        if (signals::termination() != 0) ::_exit(1);
        ::raise(SIGUSR1);
        ::_exit(signals::termination() == SIGUSR1 ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(Signals, StopIsRecordedAndTakenWhenTheFrontEndIsReady) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A process group of its own, with its parent outside it: the kernel
    // drops a stop signal for a group that has nobody to continue it.
    ::setpgid(0, 0);
    signals::watch();
    signals::watchStops();
    ::raise(SIGTSTP);  // recorded; the process runs on
    if (!signals::attentionNeeded() || !signals::takeStop() || signals::takeStop()) ::_exit(1);
    signals::stopNow();  // stops here until the parent continues it
    ::_exit(signals::takeContinued() ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << "the child ended with " << status;
  EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
  ASSERT_EQ(::kill(child, SIGCONT), 0);
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Signals, ResizeAndContinueAreFlags) {
  signals::watch();
  EXPECT_FALSE(signals::takeResize());
  ASSERT_EQ(::raise(SIGWINCH), 0);
  EXPECT_TRUE(signals::takeResize());
  EXPECT_FALSE(signals::takeResize());
  ASSERT_EQ(::raise(SIGCONT), 0);
  EXPECT_TRUE(signals::takeContinued());
  EXPECT_TRUE(signals::takeResize()) << "coming back redraws as a resize does";
}

TEST(Signals, CrashWritesTheRestoreBytesAndDiesOfTheSameSignal) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeFds[0]);
    signals::watch();
    termios modes{};
    signals::armCrashRestore(pipeFds[1], "\x1b[?1049l\x1b[?25h", modes);
    ::abort();
  }
  ::close(pipeFds[1]);
  std::string got;
  char buffer[64];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) got.append(buffer, n);
  ::close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(got, "\x1b[?1049l\x1b[?25h");
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
}

TEST(Signals, DisarmedCrashWritesNothing) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeFds[0]);
    signals::watch();
    signals::armCrashRestore(pipeFds[1], "restore", termios{});
    signals::disarmCrashRestore();
    ::raise(SIGSEGV);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  char buffer[16];
  EXPECT_EQ(::read(pipeFds[0], buffer, sizeof buffer), 0);
  ::close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
}

}  // namespace
}  // namespace host::signals
