#include "in_terminal.h"

// The run's ends that come from outside: the terminal's signal keys, Ctrl+Z
// and fg, a hung-up terminal, and the signals that end a process.
namespace tty_tests {
namespace {

// The terminal's own keys for signals keep their meaning: Ctrl+C ends the run
// as SIGINT does and Ctrl+\ as SIGQUIT, at whichever prompt.
struct SignalKey {
  const char* key;
  bool atCompletion;
  int status;
};

class SignalKeyInTerminal : public InTerminal, public ::testing::WithParamInterface<SignalKey> {};

TEST_P(SignalKeyInTerminal, EndsTheRunAsItsSignal) {
  const SignalKey& c = GetParam();
  start();
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  if (c.atCompletion) {
    tmux().sendKeys({"Enter"});
    ASSERT_NO_FATAL_FAILURE(expectScreen("floppy drive"));
    tmux().sendKeys({"Enter"});
    ASSERT_NO_FATAL_FAILURE(expectScreen("Press a key"));
    tmux().sendKeys({"Space"});
    ASSERT_NO_FATAL_FAILURE(expectScreen("Copying Complete"));
  }
  tmux().sendKeys({c.key});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=" + std::to_string(c.status)));
  ASSERT_NO_FATAL_FAILURE(expectTerminalSane());
}

INSTANTIATE_TEST_SUITE_P(Keys, SignalKeyInTerminal,
                         ::testing::Values(SignalKey{"C-c", false, 130},
                                           SignalKey{"C-\\", false, 131},
                                           SignalKey{"C-c", true, 130}));

// Ctrl+Z, or SIGTSTP from outside, gives the terminal back to the shell as
// it was and stops; fg sets it up again and draws the screen anew.
class SuspendInTerminal : public InTerminal, public ::testing::WithParamInterface<bool> {};

TEST_P(SuspendInTerminal, GivesTheTerminalBackAndFgRedraws) {
  const bool fromOutside = GetParam();
  start();
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  tmux().sendKeys({"End", "X"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3X"));
  if (fromOutside) {
    ASSERT_EQ(::kill(programPid(), SIGTSTP), 0);
  } else {
    tmux().sendKeys({"C-z"});
  }
  ASSERT_NO_FATAL_FAILURE(expectScreen("STOPPED"));
  EXPECT_EQ(tmux().paneFormat("#{alternate_on}#{keypad_cursor_flag}#{keypad_flag}"), "000");
  EXPECT_EQ(readFile(dir_ / "stty-stopped"), readFile(dir_ / "stty-before"));
  tmux().sendKeys({"Enter"});
  // The whole screen again, the field as it was left.
  ASSERT_TRUE(tmux().waitFor([](const std::string& screen) {
    return screen.find("Installation Program") != std::string::npos &&
           screen.find("C:\\FK3X") != std::string::npos &&
           screen.find("STOPPED") == std::string::npos;
  })) << tmux().capture();
  EXPECT_EQ(tmux().paneFormat("#{alternate_on}"), "1");
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
  ASSERT_NO_FATAL_FAILURE(expectTerminalSane());
}

INSTANTIATE_TEST_SUITE_P(CtrlZOrSignal, SuspendInTerminal, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "Sigtstp" : "CtrlZ"; });

// The terminal goes away while the program waits for a key, and no SIGHUP
// says so (the shell ignored it, and so the program keeps it ignored): the
// hung-up terminal itself ends the run as a hangup does.
TEST_F(InTerminal, ATerminalThatGoesAwayEndsTheRunWithHangupsIgnored) {
  const fs::path script = dir_ / "ignoring.sh";
  {
    std::ofstream out(script);
    out << "cd '" << dir_.string() << "'\n"
        << "export LC_ALL=C.UTF-8\n"
        << "trap '' HUP\n"
        << "'" << FK3_INSTALL_BINARY << "' --drive A=a,floppy --drive C=c --sound off\n"
        << "echo $? > status.tmp && mv status.tmp status\n";
  }
  tmux_ = std::make_unique<Tmux>(socket_, 80, 25, script, "bash");
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  tmux_.reset();  // the server goes, and with it the terminal
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{20};
  while (!fs::exists(dir_ / "status") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds{10});
  }
  EXPECT_EQ(readFile(dir_ / "status"), std::to_string(128 + SIGHUP) + "\n");
}

// A signal that would end the process, while the program waits for a key.
class SignalAtThePrompt : public InTerminal, public ::testing::WithParamInterface<int> {};

TEST_P(SignalAtThePrompt, RestoresTheTerminalAndExitsWith128PlusTheSignal) {
  start();
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  const pid_t program = programPid();
  ASSERT_GT(program, 0);
  ASSERT_EQ(::kill(program, GetParam()), 0);
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=" + std::to_string(128 + GetParam())));
  ASSERT_NO_FATAL_FAILURE(expectTerminalSane());
}

INSTANTIATE_TEST_SUITE_P(Endings, SignalAtThePrompt,
                         ::testing::Values(SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGPIPE, SIGALRM,
                                           SIGRTMIN + 2),
                         [](const auto& test) { return std::to_string(test.param); });

}  // namespace
}  // namespace tty_tests
