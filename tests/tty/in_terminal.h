#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "test_support/host_files.h"
#include "test_support/install_world.h"
#include "test_support/tmux.h"

// What every test of the program in a real terminal starts from: the pane,
// the drives, the shell script around the run, and the checks after it.
namespace tty_tests {

using test_support::readFile;
using test_support::readFileIfAny;
using test_support::runCommand;
using test_support::Tmux;

namespace fs = std::filesystem;

// Waits until the process is in the given state of /proc/PID/stat ('T'
// stopped, 'S' sleeping, ...); false after the limit. With no limit it looks
// once.
inline bool waitForProcessState(pid_t pid, char state,
                                std::chrono::milliseconds limit = std::chrono::seconds{10}) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const std::string stat = readFileIfAny("/proc/" + std::to_string(pid) + "/stat");
    // The state follows the command name, which is in parentheses.
    const auto close = stat.rfind(')');
    if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == state) {
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds{5});
  }
}

// Waits until the process has ended (a zombie or reaped); false after 10 s.
inline bool waitUntilGone(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{10};
  while (std::chrono::steady_clock::now() < deadline) {
    if (!fs::exists("/proc/" + std::to_string(pid)) || waitForProcessState(pid, 'Z', {})) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds{5});
  }
  return false;
}

// The whole program in a real terminal: a private tmux server runs a shell
// script that records the terminal's modes, runs fk3-install on temporary
// drives (A: a copy of the sample disk, C: empty), prints its exit status and
// records the modes again.
// How a test starts the program in its pane.
struct Launch {
  int columns = 80;
  int rows = 25;
  std::string options{};            // after the drives
  std::string driveA = "a,floppy";  // what --drive A= names: the sample disk's copy
  std::string environment{};        // shell lines run before the program, such as exports
};

class InTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(FK3_INSTALL_BINARY)) {
      GTEST_SKIP() << "the program is not built yet: " << FK3_INSTALL_BINARY;
    }
    std::string name = std::string("fk3-tty-") + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');  // a parameterised test's name
    world_.emplace("fk3-tty");
    dir_ = world_->temp.path();
    socket_ = name;
  }

  void TearDown() override {
    tmux_.reset();
    world_.reset();
  }

  // The shell has job control, as a login shell does: the program runs in
  // the foreground as a process group of its own, and a stopped program
  // (exit status 148 for the shell) is brought back with fg once a line is
  // typed.
  void start(const Launch& launch = {}) {
    const fs::path script = dir_ / "run.sh";
    std::ofstream out(script);
    // Should this test die midway, the server goes with it instead of
    // waiting for keys forever.
    out << "(while kill -0 " << ::getpid() << "; do sleep 1; done; tmux -L " << socket_
        << " kill-server) >/dev/null 2>&1 &\n"
        << "set -m\n"
        << "cd '" << dir_.string() << "'\n"
        << "export LC_ALL=C.UTF-8\n"
        << launch.environment << "\n"
        << "stty -a > stty-before\n"
        << "sh -c 'echo $$ > program.pid; exec \"$0\" \"$@\"' '" << FK3_INSTALL_BINARY
        << "' --drive 'A=" << launch.driveA << "' --drive C=c --trace trace.log " << launch.options
        << "\n"
        << "status=$?\n"
        << "while [ $status = 148 ]; do\n"
        << "  stty -a > stty-stopped\n"
        << "  echo STOPPED\n"
        << "  read line\n"
        << "  fg >/dev/null\n"
        << "  status=$?\n"
        << "done\n"
        << "echo \"EXIT=$status\"\n"
        << "stty -a > stty-after\n"
        << "echo DONE\n"
        << "exec sleep 600\n";
    out.close();
    tmux_ = std::make_unique<Tmux>(socket_, launch.columns, launch.rows, script, "bash");
  }

  Tmux& tmux() { return *tmux_; }

  // Accepts the proposed target and source drive, as most runs begin, and
  // waits for the disk prompt.
  void acceptToTheDiskPrompt() {
    ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
    tmux().sendKeys({"Enter"});
    ASSERT_NO_FATAL_FAILURE(expectScreen("floppy drive"));
    tmux().sendKeys({"Enter"});
    ASSERT_NO_FATAL_FAILURE(expectScreen("Press a key"));
  }

  // Waits for the text and fails the test, showing the screen, when it
  // does not come.
  void expectScreen(const std::string& text) {
    ASSERT_TRUE(tmux().waitForText(text)) << "waiting for \"" << text << "\"; the screen:\n"
                                          << tmux().capture();
  }

  // After the program's end: the terminal as the shell had it, and a trace
  // that was written to the end, the request the program ended in included.
  void expectTerminalSane() {
    ASSERT_NO_FATAL_FAILURE(expectScreen("DONE"));
    EXPECT_EQ(readFile(dir_ / "stty-after"), readFile(dir_ / "stty-before"));
    EXPECT_EQ(tmux().paneFormat("#{alternate_on}#{keypad_cursor_flag}#{keypad_flag}"), "000");
    const std::string trace = readFile(dir_ / "trace.log");
    EXPECT_TRUE(trace.ends_with("| did not return\n"))
        << "the trace ends with: " << trace.substr(trace.size() > 300 ? trace.size() - 300 : 0);
  }

  // The size of the WAV file that one alert tune makes: with it, a test can
  // tell that the program has answered a key at the disk prompt and shows the
  // prompt again, which looks the same on the screen as before the key.
  std::uintmax_t oneTuneBytes() {
    fs::create_directories(dir_ / "scratch");
    runCommand({FK3_INSTALL_BINARY, "--drive", "A=" + (dir_ / "nodisk").string() + ",floppy",
                "--drive", "C=" + (dir_ / "scratch").string(), "--keys", "{Enter}{Enter}{Esc}",
                "--sound", "wav:" + (dir_ / "one-tune.wav").string()});
    return fs::file_size(dir_ / "one-tune.wav");
  }

  // Waits until the WAV file holds at least the given number of bytes.
  void expectTunes(const fs::path& wav, std::uintmax_t bytes) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{20};
    const auto size = [&] { return fs::exists(wav) ? fs::file_size(wav) : 0; };
    while (size() < bytes && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds{1});
    }
    ASSERT_GE(size(), bytes) << "no tune for the missing disk";
  }

  pid_t programPid() {
    const std::string pid = readFileIfAny(dir_ / "program.pid");
    return pid.empty() ? 0 : std::stoi(pid);
  }

  std::optional<test_support::InstallWorld> world_;
  fs::path dir_;
  std::string socket_;
  std::unique_ptr<Tmux> tmux_;
};

}  // namespace tty_tests
