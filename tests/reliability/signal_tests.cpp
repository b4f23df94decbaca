#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "program.h"
#include "sandbox.h"
#include "test_support/report_check.h"
#include "test_support/tmux.h"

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

// Every signal whose default would end the process, SIGQUIT and SIGPIPE as
// much as SIGTERM, and a real-time one.
std::vector<int> endingSignals() {
  return {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGRTMIN};
}

std::string signalName(int signal) {
  if (signal == SIGRTMIN) return "Rtmin";
  std::string name = ::sigabbrev_np(signal);
  for (std::size_t i = 1; i < name.size(); ++i) name[i] = static_cast<char>(std::tolower(name[i]));
  return name;
}

std::size_t lineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The trace names the request that the signal cut short as one that did not
// return; the terminate request is never made.
void expectInterruptedRequestTraced(const fs::path& trace) {
  const std::string text = readFile(trace);
  EXPECT_EQ(text.find("terminate"), std::string::npos);
  std::istringstream lines(text);
  bool found = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("INT 21") != std::string::npos && line.ends_with("| did not return")) {
      found = true;
    }
  }
  EXPECT_TRUE(found) << "no DOS request left unanswered in the trace";
}

class SignalDuringCopy : public ::testing::TestWithParam<int> {};

TEST_P(SignalDuringCopy, ScriptedRunRemovesThePartialFileAndExitsWith128PlusTheSignal) {
  const int signal = GetParam();
  TempDir sandbox{"fk3-rel"};
  const fs::path a = sandbox.path() / "a";
  const fs::path c = sandbox.path() / "c";
  layOut(a, c);
  const fs::path trace = sandbox.path() / "trace.log";
  const fs::path screen = sandbox.path() / "screen.txt";
  const fs::path report = sandbox.path() / "report.json";

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string program = programPath().string();
    const std::string driveA = "A=" + a.string() + ",floppy";
    const std::string driveC = "C=" + c.string();
    ::execl(program.c_str(), program.c_str(), "--drive", driveA.c_str(), "--drive", driveC.c_str(),
            "--trace", trace.c_str(), "--screen", screen.c_str(), "--report", report.c_str(),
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
  EXPECT_EQ(lineCount(readFile(screen)), 25u) << "the screen dump was not written";
  expectInterruptedRequestTraced(trace);
  // The report agrees, and names the file taken away.
  EXPECT_EQ(test_support::checkReport(report, 128 + signal), "");
  const std::string text = readFile(report);
  const std::string removed = "\"status\":\"removed\"";
  EXPECT_NE(text.find(removed), std::string::npos) << text;
  EXPECT_EQ(text.find(removed), text.rfind(removed)) << text;
  // It ends at once: the product disk is not read again for digests. FK.COM,
  // which the copy read whole, has the digest of the bytes it copied; FK.HLP,
  // read in part, and the files never reached have none.
  const nlohmann::json json = nlohmann::json::parse(text);
  for (const nlohmann::json& file : json["files"]) {
    if (file["name"] == "FK.COM") {
      EXPECT_EQ(file["sha256"], test_support::sha256Hex(readFile(a / "FK.COM"))) << text;
    } else {
      EXPECT_TRUE(file["sha256"].is_null()) << file.dump();
    }
  }
}

// The trace goes to a FIFO whose reader has stopped reading, so the program
// is held in a write when the signal comes: the write is given up after a
// moment and the run ends as at any other time, instead of waiting for ever.
TEST(SignalDuringAStalledOutput, EndsTheRunWithItsStatusAndTheScreenWritten) {
  TempDir sandbox{"fk3-rel"};
  const fs::path c = sandbox.path() / "c";
  fs::create_directories(c);
  const fs::path fifo = sandbox.path() / "trace.fifo";
  const fs::path screen = sandbox.path() / "screen.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string program = programPath().string();
    const std::string driveC = "C=" + c.string();
    ::execl(program.c_str(), program.c_str(), "--drive", driveC.c_str(), "--trace", fifo.c_str(),
            "--screen", screen.c_str(), "--keys", "{Enter}{Esc}", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Full: what the pipe holds stops growing.
  int held = -1;
  for (auto deadline = std::chrono::steady_clock::now() + 20s;
       std::chrono::steady_clock::now() < deadline;) {
    int now = 0;
    ::ioctl(reader, FIONREAD, &now);
    if (now > 0 && now == held) break;
    held = now;
    std::this_thread::sleep_for(100ms);
  }
  ::kill(child, SIGTERM);
  int waited = 0;
  pid_t ended = 0;
  for (auto deadline = std::chrono::steady_clock::now() + 20s;
       ended == 0 && std::chrono::steady_clock::now() < deadline;) {
    ended = ::waitpid(child, &waited, WNOHANG);
    if (ended == 0) std::this_thread::sleep_for(10ms);
  }
  if (ended == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &waited, 0);
  }
  ::close(reader);
  ASSERT_NE(ended, 0) << "the program did not end while its output was stalled";
  ASSERT_TRUE(WIFEXITED(waited)) << "killed by signal " << WTERMSIG(waited);
  EXPECT_EQ(WEXITSTATUS(waited), 128 + SIGTERM);
  EXPECT_EQ(lineCount(readFile(screen)), 25u) << "the screen dump was not written";
}

// The handlers are in place before the outputs are opened: a signal that
// comes while an output's FIFO waits for its reader ends the run with its
// status, as a signal during the copy does, rather than killing the process
// with the outputs made and empty.
TEST(SignalBeforeTheProgramStarts, EndsTheRunWithItsStatus) {
  TempDir sandbox{"fk3-rel"};
  const fs::path c = sandbox.path() / "c";
  fs::create_directories(c);
  const fs::path fifo = sandbox.path() / "trace.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string program = programPath().string();
    const std::string driveC = "C=" + c.string();
    ::execl(program.c_str(), program.c_str(), "--drive", driveC.c_str(), "--trace", fifo.c_str(),
            "--keys", "{Esc}", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Held in the open of the FIFO, which has no reader.
  bool opening = false;
  for (auto deadline = std::chrono::steady_clock::now() + 20s;
       !opening && std::chrono::steady_clock::now() < deadline;) {
    const std::string where = readFile("/proc/" + std::to_string(child) + "/wchan");
    opening = where.find("partner") != std::string::npos || where.find("fifo") != std::string::npos;
    if (!opening) std::this_thread::sleep_for(10ms);
  }
  ::kill(child, SIGTERM);
  int waited = 0;
  ::waitpid(child, &waited, 0);
  ASSERT_TRUE(opening) << "the program never waited for the FIFO's reader";
  ASSERT_TRUE(WIFEXITED(waited)) << "killed by signal " << WTERMSIG(waited);
  EXPECT_EQ(WEXITSTATUS(waited), 128 + SIGTERM);
}

// The program in a real terminal, in the foreground of a shell with job
// control (so that a key's signal reaches the program alone), up to the copy
// of the large file.
class CopyInTerminal {
 public:
  explicit CopyInTerminal(const std::string& name) {
    a_ = sandbox_.path() / "a";
    c_ = sandbox_.path() / "c";
    layOut(a_, c_);
    const fs::path script = sandbox_.path() / "run.sh";
    {
      std::ofstream out(script);
      out << "set -m\n"
          << "cd '" << sandbox_.path().string() << "'\n"
          << "export LC_ALL=C.UTF-8\n"
          << "stty -g > stty-before\n"
          << "sh -c 'echo $$ > program.pid; exec \"$0\" \"$@\"' '" << programPath().string()
          << "' --drive A=a,floppy --drive C=c --sound off --screen screen.txt\n"
          << "echo $? > status.tmp && mv status.tmp status\n"
          << "stty -g > stty-after\n"
          << "echo \"EXIT=$(cat status)\"\n"
          << "echo DONE\n"
          << "exec sleep 600\n";
    }
    tmux_ = std::make_unique<test_support::Tmux>(
        "fk3-rel-" + std::to_string(::getpid()) + "-" + name, 80, 25, script, "bash");
  }

  test_support::Tmux& tmux() { return *tmux_; }
  const fs::path& root() const { return sandbox_.path(); }
  pid_t program() const { return std::stoi(readFile(sandbox_.path() / "program.pid")); }

  void startCopy() {
    ASSERT_TRUE(tmux_->waitForText("C:\\FK3")) << tmux_->capture();
    tmux_->sendKeys({"Enter"});
    ASSERT_TRUE(tmux_->waitForText("Please specify")) << tmux_->capture();
    tmux_->sendKeys({"Enter"});
    ASSERT_TRUE(tmux_->waitForText("Press a key")) << tmux_->capture();
    tmux_->sendKeys({"x"});
    ASSERT_TRUE(copyUnderWay(c_)) << tmux_->capture();
  }

  // The exit status, once the program has ended; -1 when it did not.
  int status(std::chrono::seconds deadline) const {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!fs::exists(sandbox_.path() / "status") && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(10ms);
    }
    if (!fs::exists(sandbox_.path() / "status")) return -1;
    return std::stoi(readFile(sandbox_.path() / "status"));
  }

  // Ended with this status as a clean run ends: the terminal as the shell
  // had it (modes, normal screen, keypad mode off), the partial file gone,
  // the screen dump written.
  void expectEndedCleanly(int expected) {
    ASSERT_TRUE(tmux_->waitForText("DONE")) << tmux_->capture();
    EXPECT_EQ(status(0s), expected) << tmux_->capture();
    EXPECT_EQ(readFile(root() / "stty-after"), readFile(root() / "stty-before"));
    EXPECT_EQ(tmux_->paneFormat("#{alternate_on}#{keypad_cursor_flag}#{keypad_flag}"), "000");
    EXPECT_EQ(lineCount(readFile(root() / "screen.txt")), 25u);
    expectNoPartialFile(a_, c_);
  }

 private:
  TempDir sandbox_{"fk3-rel"};
  fs::path a_;
  fs::path c_;
  std::unique_ptr<test_support::Tmux> tmux_;
};

bool haveTmux() {
  return ::system("command -v tmux >/dev/null 2>&1") == 0;
}

TEST_P(SignalDuringCopy, InATerminalRestoresItAndRemovesThePartialFile) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  const int signal = GetParam();
  CopyInTerminal run(signalName(signal));
  ASSERT_NO_FATAL_FAILURE(run.startCopy());
  ASSERT_EQ(::kill(run.program(), signal), 0);
  run.expectEndedCleanly(128 + signal);
}

INSTANTIATE_TEST_SUITE_P(EveryEndingSignal, SignalDuringCopy, ::testing::ValuesIn(endingSignals()),
                         [](const auto& test) { return signalName(test.param); });

// Ctrl+C and Ctrl+\ typed during the copy are SIGINT and SIGQUIT, as in every
// program on a terminal.
TEST(KeysDuringCopy, CtrlCAndCtrlBackslashEndTheRunAsTheirSignals) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  for (const auto& [key, signal] : {std::pair{"C-c", SIGINT}, std::pair{"C-\\", SIGQUIT}}) {
    SCOPED_TRACE(key);
    CopyInTerminal run(std::string("key-") + std::to_string(signal));
    ASSERT_NO_FATAL_FAILURE(run.startCopy());
    run.tmux().sendKeys({key});
    run.expectEndedCleanly(128 + signal);
  }
}

// A terminal that takes no output (flow control, a pty nobody reads) must not
// keep a signal from ending the run: the program gives up on the terminal
// after a short wait, and its modes are put back all the same.
TEST(SignalDuringCopy, EndsTheRunWhileTheTerminalTakesNoOutput) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  CopyInTerminal run("stopped-output");
  ASSERT_NO_FATAL_FAILURE(run.startCopy());
  const std::string paneTty = run.tmux().paneFormat("#{pane_tty}");
  const int pane = ::open(paneTty.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(pane, 0) << paneTty;
  ASSERT_EQ(::tcflow(pane, TCOOFF), 0);
  // A resize makes the program draw the whole screen again, a frame that the
  // stopped terminal does not take: the program is now waiting to write.
  run.tmux().resize(100, 30);
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(::kill(run.program(), SIGTERM), 0);
  const int status = run.status(10s);
  ::tcflow(pane, TCOON);
  ::close(pane);
  EXPECT_EQ(status, 128 + SIGTERM) << "the program did not end while the terminal was stopped";
  ASSERT_TRUE(run.tmux().waitForText("DONE")) << run.tmux().capture();
  EXPECT_EQ(readFile(run.root() / "stty-after"), readFile(run.root() / "stty-before"));
  expectNoPartialFile(run.root() / "a", run.root() / "c");
}

// A file-size limit is a write that fails, not a signal that ends the run: a
// SIGXFSZ from outside changes nothing.
TEST(SignalDuringCopy, FileSizeSignalIsIgnored) {
  TempDir sandbox{"fk3-rel"};
  const fs::path a = sandbox.path() / "a";
  const fs::path c = sandbox.path() / "c";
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
  ::kill(child, SIGXFSZ);
  int waited = 0;
  ::waitpid(child, &waited, 0);
  ASSERT_TRUE(underWay) << "the copy of the large file never began";
  ASSERT_TRUE(WIFEXITED(waited)) << "killed by signal " << WTERMSIG(waited);
  EXPECT_EQ(WEXITSTATUS(waited), 0);
  EXPECT_EQ(fs::file_size(c / "FK3" / "FK.HLP"), kLargeFile);
}

// A real hangup: the terminal goes away in the middle of the copy. The
// program can no longer write to it, and must still remove the partial file
// and end with 129 instead of hanging or dying on the write.
TEST(SignalDuringCopy, TerminalThatHangsUpEndsTheRunCleanly) {
  if (::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  TempDir sandbox{"fk3-rel"};
  const fs::path a = sandbox.path() / "a";
  const fs::path c = sandbox.path() / "c";
  layOut(a, c);
  const fs::path script = sandbox.path() / "run.sh";
  {
    // The shell passes the hangup on to its job, as a login shell does,
    // and outlives it to tell the program's exit status.
    std::ofstream out(script);
    out << "cd '" << sandbox.path().string() << "'\n"
        << "export LC_ALL=C.UTF-8\n"
        << "'" << programPath().string() << "' --drive A=a,floppy --drive C=c --sound off &\n"
        << "job=$!\n"
        << "trap 'kill -HUP $job' HUP\n"
        << "wait $job\n"
        << "wait $job\n"
        << "echo $? > status.tmp && mv status.tmp status\n";
  }
  const std::string name = "fk3-rel-" + std::to_string(::getpid()) + "-hangup";
  auto tmux = std::make_unique<test_support::Tmux>(name, 80, 25, script);
  ASSERT_TRUE(tmux->waitForText("C:\\FK3")) << tmux->capture();
  tmux->sendKeys({"Enter"});
  ASSERT_TRUE(tmux->waitForText("Please specify")) << tmux->capture();
  tmux->sendKeys({"Enter"});
  ASSERT_TRUE(tmux->waitForText("Press a key")) << tmux->capture();
  tmux->sendKeys({"x"});
  ASSERT_TRUE(copyUnderWay(c)) << tmux->capture();
  tmux.reset();  // kills the server, and with it the terminal

  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!fs::exists(sandbox.path() / "status") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(fs::exists(sandbox.path() / "status")) << "the program did not end after the hangup";
  EXPECT_EQ(readFile(sandbox.path() / "status"), std::to_string(128 + SIGHUP) + "\n");
  expectNoPartialFile(a, c);
}

}  // namespace
}  // namespace reliability
