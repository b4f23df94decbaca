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

// A run that is not in the terminal's foreground process group, asked to end
// with SIGTERM (and continued, as `kill -CONT` or a shell's kill does for a
// stopped job): it ends with 143, its report written, its temporary file
// gone, and the terminal as the shell has it. One started with & never got
// the terminal set up, and leaves it untouched; one stopped from outside
// (the shell then takes the terminal back) puts it back from the
// background, even where tostop would stop a background job's output.
struct BackgroundEnding {
  const char* name;
  bool startedInTheBackground;
  // Continued once before the SIGTERM, so that it runs in the background and
  // is stopped again by setting up the terminal.
  bool continuedBefore;
};

class EndingInTheBackground : public InTerminal,
                              public ::testing::WithParamInterface<BackgroundEnding> {
 protected:
  // An interactive shell, so that the run gets the default SIGTTOU that
  // stops a background job which sets up the terminal (a shell script with
  // set -m ignores it for its background jobs). The shell waits for the run
  // however often it stops.
  void startShell(const BackgroundEnding& c) {
    const fs::path script = dir_ / "background.sh";
    std::ofstream out(script);
    out << "(while kill -0 " << ::getpid() << "; do sleep 1; done; tmux -L " << socket_
        << " kill-server) >/dev/null 2>&1 &\n"
        << "cd '" << dir_.string() << "'\n"
        << "export LC_ALL=C.UTF-8\n"
        << "stty tostop\n"
        << "stty -a > stty-before\n"
        << "sh -c 'echo $$ > program.pid.tmp && mv program.pid.tmp program.pid; exec \"$0\" "
           "\"$@\"' '"
        << FK3_INSTALL_BINARY
        << "' --drive A=a,floppy --drive C=c --trace trace.log --report report.json --sound off"
        << (c.startedInTheBackground ? " &" : "") << "\n"
        << "while [ ! -s program.pid ]; do sleep 0.01; done\n"
        << "pid=$(cat program.pid)\n"
        << "while :; do wait $pid; status=$?; kill -0 $pid 2>/dev/null || break; sleep 0.05; done\n"
        << "echo \"EXIT=$status\"\n"
        << "stty -a > stty-after\n"
        << "echo DONE\n"
        << "exec sleep 600\n";
    out.close();
    tmux_ = std::make_unique<Tmux>(socket_, 80, 25, script, "bash --norc --noprofile -i");
  }

  // Waits until the terminal's foreground process group is another than the
  // process's own (for a stopped job: the shell has taken the terminal
  // back); false after 10 s.
  static bool waitUntilInTheBackground(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{10};
    while (std::chrono::steady_clock::now() < deadline) {
      // After the command name: state, parent, group, session, terminal and
      // the terminal's foreground group.
      const std::string stat = readFileIfAny("/proc/" + std::to_string(pid) + "/stat");
      std::istringstream fields(stat.substr(std::min(stat.rfind(')') + 1, stat.size())));
      std::string state;
      long parent = 0, group = 0, session = 0, terminal = 0, foreground = 0;
      if (fields >> state >> parent >> group >> session >> terminal >> foreground &&
          foreground > 0 && foreground != group) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds{5});
    }
    return false;
  }

  // How often the process has given up the processor of its own accord: a
  // process that was continued and stopped again has done so once more.
  static long voluntarySwitches(pid_t pid) {
    std::istringstream status(readFileIfAny("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("voluntary_ctxt_switches:")) {
        return std::stol(line.substr(line.find(':') + 1));
      }
    }
    return -1;
  }
};

TEST_P(EndingInTheBackground, EndsAndLeavesTheTerminalAsTheShellHasIt) {
  const BackgroundEnding& c = GetParam();
  startShell(c);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{10};
  while (programPid() == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds{5});
  }
  const pid_t program = programPid();
  ASSERT_GT(program, 0);
  if (!c.startedInTheBackground) {
    ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
    ASSERT_EQ(::kill(program, SIGSTOP), 0);
  }
  ASSERT_TRUE(waitForProcessState(program, 'T')) << "the run never stopped";
  ASSERT_TRUE(waitUntilInTheBackground(program)) << "the shell never took the terminal back";
  if (c.continuedBefore) {
    const long switches = voluntarySwitches(program);
    ASSERT_EQ(::kill(program, SIGCONT), 0);
    const auto again = std::chrono::steady_clock::now() + std::chrono::seconds{10};
    while (!(voluntarySwitches(program) > switches && waitForProcessState(program, 'T', {})) &&
           std::chrono::steady_clock::now() < again) {
      std::this_thread::sleep_for(std::chrono::milliseconds{5});
    }
    ASSERT_TRUE(waitForProcessState(program, 'T', {})) << "not stopped again in the background";
  }
  ASSERT_EQ(::kill(program, SIGTERM), 0);
  ASSERT_EQ(::kill(program, SIGCONT), 0);
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=143"));
  ASSERT_NO_FATAL_FAILURE(expectTerminalSane());
  const std::string screen = tmux().capture();
  // A run that never set the terminal up has drawn nothing on it.
  if (c.startedInTheBackground) {
    EXPECT_EQ(screen.find("Installation Program"), std::string::npos) << screen;
  } else {
    EXPECT_NE(screen.find("interrupted by signal 15"), std::string::npos) << screen;
  }
  EXPECT_NE(readFileIfAny(dir_ / "report.json").find("\"exit_status\":143"), std::string::npos);
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".report.json"))
        << "left behind: " << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, EndingInTheBackground,
                         ::testing::Values(BackgroundEnding{"StartedWithAmpersand", true, false},
                                           BackgroundEnding{"StoppedFromOutside", false, false},
                                           BackgroundEnding{"ContinuedInTheBackground", false,
                                                            true}),
                         [](const auto& test) { return std::string(test.param.name); });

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
