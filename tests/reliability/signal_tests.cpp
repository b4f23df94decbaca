#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "../tty/tmux.h"
#include "program.h"
#include "sandbox.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// FK.HLP, the second file, large enough that its copy is still running when
// the signal comes; sparse, so it costs no disk space to make.
constexpr std::uintmax_t kLargeFile = 192ull << 20;

void layOut(const fs::path& a, const fs::path& c) {
  copySampleDisk(a);
  fs::resize_file(a / "FK.HLP", kLargeFile);
  fs::create_directories(c);
}

// Waits until the copy of the large file has begun and holds some data.
bool copyUnderWay(const fs::path& c) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code error;
    if (fs::file_size(c / "FK3" / "FK.HLP", error) > 0 && !error) return true;
    std::this_thread::sleep_for(2ms);
  }
  return false;
}

// After the signal: the files copied before stay whole, the one being
// written is gone, nothing else was begun.
void expectNoPartialFile(const fs::path& a, const fs::path& c) {
  EXPECT_EQ(readFile(c / "FK3" / "FK.COM"), readFile(a / "FK.COM"));
  EXPECT_FALSE(fs::exists(c / "FK3" / "FK.HLP")) << "the file being written was left behind";
  EXPECT_FALSE(fs::exists(c / "FK3" / "FK.CFG"));
}

class SignalDuringCopy : public ::testing::TestWithParam<int> {};

TEST_P(SignalDuringCopy, ScriptedRunRemovesThePartialFileAndExitsWith128PlusTheSignal) {
  const int signal = GetParam();
  Sandbox sandbox;
  const fs::path a = sandbox.root() / "a";
  const fs::path c = sandbox.root() / "c";
  layOut(a, c);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string program = programPath().string();
    const std::string driveA = "A=" + a.string() + ",floppy";
    const std::string driveC = "C=" + c.string();
    ::execl(program.c_str(), program.c_str(), "--drive", driveA.c_str(), "--drive", driveC.c_str(),
            "--keys", "{Enter}{Enter}xx", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const bool underWay = copyUnderWay(c);
  ::kill(child, signal);
  int waited = 0;
  ::waitpid(child, &waited, 0);
  ASSERT_TRUE(underWay) << "the copy of the large file never began";
  ASSERT_TRUE(WIFEXITED(waited)) << "killed by signal " << WTERMSIG(waited);
  EXPECT_EQ(WEXITSTATUS(waited), 128 + signal);
  expectNoPartialFile(a, c);
}

// The same in a real terminal: the modes the shell had come back.
TEST_P(SignalDuringCopy, InATerminalRestoresItsModesAndRemovesThePartialFile) {
  const int signal = GetParam();
  if (::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  Sandbox sandbox;
  const fs::path a = sandbox.root() / "a";
  const fs::path c = sandbox.root() / "c";
  layOut(a, c);
  const fs::path script = sandbox.root() / "run.sh";
  {
    std::ofstream out(script);
    out << "cd '" << sandbox.root().string() << "'\n"
        << "export LC_ALL=C.UTF-8\n"
        << "stty -a > stty-before\n"
        << "'" << programPath().string() << "' --drive A=a,floppy --drive C=c --sound off &\n"
        << "echo $! > program.pid\n"
        << "wait $!\n"
        << "echo \"EXIT=$?\"\n"
        << "stty -a > stty-after\n"
        << "echo DONE\n"
        << "exec sleep 600\n";
  }
  const std::string name = "fk3-rel-" + std::to_string(::getpid()) + "-" + std::to_string(signal);
  auto tmux = std::make_unique<tty_tests::Tmux>(name, 80, 25, script);
  ASSERT_TRUE(tmux->waitForText("C:\\FK3")) << tmux->capture();
  tmux->sendKeys({"Enter"});
  ASSERT_TRUE(tmux->waitForText("Please specify")) << tmux->capture();
  tmux->sendKeys({"Enter"});
  ASSERT_TRUE(tmux->waitForText("Press a key")) << tmux->capture();
  tmux->sendKeys({"x"});
  ASSERT_TRUE(copyUnderWay(c)) << tmux->capture();
  const pid_t program = std::stoi(readFile(sandbox.root() / "program.pid"));
  ASSERT_EQ(::kill(program, signal), 0);

  ASSERT_TRUE(tmux->waitForText("DONE")) << tmux->capture();
  EXPECT_NE(tmux->capture().find("EXIT=" + std::to_string(128 + signal)), std::string::npos)
      << tmux->capture();
  EXPECT_EQ(readFile(sandbox.root() / "stty-after"), readFile(sandbox.root() / "stty-before"));
  expectNoPartialFile(a, c);
}

// A real hangup: the terminal goes away in the middle of the copy. The
// program can no longer write to it, and must still remove the partial file
// and end with 129 instead of hanging or dying on the write.
TEST(SignalDuringCopy, TerminalThatHangsUpEndsTheRunCleanly) {
  if (::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  Sandbox sandbox;
  const fs::path a = sandbox.root() / "a";
  const fs::path c = sandbox.root() / "c";
  layOut(a, c);
  const fs::path script = sandbox.root() / "run.sh";
  {
    // The shell passes the hangup on to its job, as a login shell does,
    // and outlives it to tell the program's exit status.
    std::ofstream out(script);
    out << "cd '" << sandbox.root().string() << "'\n"
        << "export LC_ALL=C.UTF-8\n"
        << "'" << programPath().string() << "' --drive A=a,floppy --drive C=c --sound off &\n"
        << "job=$!\n"
        << "trap 'kill -HUP $job' HUP\n"
        << "wait $job\n"
        << "wait $job\n"
        << "echo $? > status.tmp && mv status.tmp status\n";
  }
  const std::string name = "fk3-rel-" + std::to_string(::getpid()) + "-hangup";
  auto tmux = std::make_unique<tty_tests::Tmux>(name, 80, 25, script);
  ASSERT_TRUE(tmux->waitForText("C:\\FK3")) << tmux->capture();
  tmux->sendKeys({"Enter"});
  ASSERT_TRUE(tmux->waitForText("Please specify")) << tmux->capture();
  tmux->sendKeys({"Enter"});
  ASSERT_TRUE(tmux->waitForText("Press a key")) << tmux->capture();
  tmux->sendKeys({"x"});
  ASSERT_TRUE(copyUnderWay(c)) << tmux->capture();
  tmux.reset();  // kills the server, and with it the terminal

  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!fs::exists(sandbox.root() / "status") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(fs::exists(sandbox.root() / "status")) << "the program did not end after the hangup";
  EXPECT_EQ(readFile(sandbox.root() / "status"), std::to_string(128 + SIGHUP) + "\n");
  expectNoPartialFile(a, c);
}

INSTANTIATE_TEST_SUITE_P(TermAndHup, SignalDuringCopy, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& info) { return info.param == SIGTERM ? "Term" : "Hup"; });

}  // namespace
}  // namespace reliability
