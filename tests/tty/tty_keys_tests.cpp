#include "in_terminal.h"

// Keys as a terminal delivers them: editing keys, a paste, keys typed ahead
// or while the program is busy or stopped, bytes that arrive apart, and keys
// another reader of the terminal takes.
namespace tty_tests {
namespace {

TEST_F(InTerminal, EditingKeysAsTheTerminalSendsThem) {
  start();
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  // Alt+C clears the field; typed letters are upper-cased; Backspace, Home,
  // the arrows, Ins and Del arrive as the field editor's keys.
  tmux().sendKeys(
      {"M-c", "c:\\newx", "BSpace", "Home", "Right", "Right", "Right", "IC", "x", "DC", "Enter"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("installed in C:\\XEW"));
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
}

// A path pasted into the field arrives as one burst of bytes, much faster
// than any keyboard types. Each key must still reach the field: none dropped
// as a key into a full keyboard buffer, none out of order.
TEST_F(InTerminal, APastedPathArrivesWhole) {
  start();
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  const std::string pasted = "C:\\PASTED\\ABCDEFGHIJKLMNOPQRSTUVWXYZ01";
  tmux().sendKeys({"M-c"});
  tmux().command({"send-keys", "-t", "0", "-l", pasted});
  ASSERT_NO_FATAL_FAILURE(expectScreen(pasted));
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
}

// Keys typed while the program copies reach the keyboard buffer as they are
// typed, so the drain before the completion message throws them away. The
// last file is made large (and sparse on the source) so that the copy lasts
// long enough to type into; the keys go out once that file has been started.
TEST_F(InTerminal, KeysTypedDuringTheCopyDoNotAnswerTheCompletion) {
  struct Case {
    const char* typedDuringCopy;
    const char* answer;
    const char* status;
  };
  const Case cases[] = {
      {"q", "Escape", "EXIT=3"},
      {"Escape", "Space", "EXIT=0"},
  };
  constexpr std::uintmax_t kLastFileBytes = 384u << 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typedDuringCopy);
    fs::remove_all(dir_ / "c");
    fs::create_directories(dir_ / "c");
    fs::resize_file(dir_ / "a" / "README.DOC", kLastFileBytes);
    start();
    ASSERT_NO_FATAL_FAILURE(acceptToTheDiskPrompt());
    tmux().sendKeys({"Space"});
    const fs::path last = dir_ / "c" / "FK3" / "README.DOC";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{20};
    while (!fs::exists(last) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds{1});
    }
    ASSERT_TRUE(fs::exists(last)) << tmux().capture();
    tmux().sendKeys({c.typedDuringCopy});
    ASSERT_EQ(tmux().capture().find("Copying Complete"), std::string::npos)
        << "the copy ended before the keys were typed; make the last file larger";
    ASSERT_NO_FATAL_FAILURE(expectScreen("Copying Complete"));
    tmux().sendKeys({c.answer});
    ASSERT_NO_FATAL_FAILURE(expectScreen(c.status));
    EXPECT_EQ(fs::file_size(last), kLastFileBytes);
    tmux_.reset();
  }
}

// The disk prompt's key and one typed right behind it: the second arrives
// while the program looks for the disk, so when the disk is missing the
// prompt shown again still waits for a key of its own. The alert tune goes
// to a WAV file, which tells when the disk has been looked for and when the
// tune is over; a scripted run gives the size of one tune.
TEST_F(InTerminal, AKeyTypedWithTheDiskPromptsKeyDoesNotAnswerThePromptShownAgain) {
  const std::uintmax_t oneTune = oneTuneBytes();
  fs::rename(dir_ / "a", dir_ / "disk");
  start({.options = "--sound wav:tune.wav"});
  ASSERT_NO_FATAL_FAILURE(acceptToTheDiskPrompt());
  tmux().sendKeys({"x", "Escape"});
  ASSERT_NO_FATAL_FAILURE(expectTunes(dir_ / "tune.wav", oneTune));
  // With the disk in, only a new key starts the copy.
  fs::rename(dir_ / "disk", dir_ / "a");
  tmux().sendKeys({"Space"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("Copying Complete"));
  tmux().sendKeys({"Space"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=0"));
}

// Over a slow link the bytes of one key may arrive apart. With ESCDELAY set,
// as for curses programs, an arrow key whose bytes come 150 ms apart moves
// the cursor instead of being an Esc, which would cancel the installation.
TEST_F(InTerminal, EscdelayKeepsAKeyWhoseBytesArriveApartOneKey) {
  start({.environment = "export ESCDELAY=1000"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  tmux().sendKeys({"End"});
  tmux().sendKeys({"Escape"});
  std::this_thread::sleep_for(std::chrono::milliseconds{150});
  tmux().command({"send-keys", "-l", "[D"});  // the rest of the Left arrow
  tmux().sendKeys({"Y"});                     // typed over the 3
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FKY"));
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
  ASSERT_NO_FATAL_FAILURE(expectTerminalSane());
}

// Stopped from outside where no shell takes the terminal (no job control),
// the program is still the terminal's reader: what is typed meanwhile was
// typed for it and comes through once it goes on.
TEST_F(InTerminal, KeysTypedWhileStoppedFromOutsideAreKept) {
  start({.environment = "set +m"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  const pid_t program = programPid();
  ASSERT_GT(program, 0);
  ASSERT_EQ(::kill(program, SIGSTOP), 0);
  ASSERT_TRUE(waitForProcessState(program, 'T'));
  tmux().sendKeys({"End", "X"});
  // Into the terminal's input queue before the program goes on.
  std::this_thread::sleep_for(std::chrono::milliseconds{300});
  ASSERT_EQ(::kill(program, SIGCONT), 0);
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3X"));
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
  ASSERT_NO_FATAL_FAILURE(expectTerminalSane());
}

// Another program of the same pipeline reads the terminal too, and takes the
// bytes of some keys before the installer can: the terminal is still there,
// so the installer goes on waiting, and answers the keys that reach it.
TEST_F(InTerminal, KeysThatAnotherReaderTakesDoNotEndTheRun) {
  const fs::path script = dir_ / "shared.sh";
  {
    std::ofstream out(script);
    out << "(while kill -0 " << ::getpid() << "; do sleep 1; done; tmux -L " << socket_
        << " kill-server) >/dev/null 2>&1 &\n"
        << "cd '" << dir_.string() << "'\n"
        << "export LC_ALL=C.UTF-8\n"
        << "{ '" << FK3_INSTALL_BINARY << "' --drive A=a,floppy --drive C=c --sound off; "
        << "echo \"EXIT=$?\" > exit.txt; } |\n"
        << "  { echo $BASHPID > thief.pid; exec dd if=/dev/tty of=/dev/null bs=1 2>/dev/null; }\n"
        << "cat exit.txt\n"
        << "exec sleep 600\n";
  }
  tmux_ = std::make_unique<Tmux>(socket_, 80, 25, script, "bash");
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{20};
  while (readFileIfAny(dir_ / "thief.pid").empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds{10});
  }
  const std::string thief = readFile(dir_ / "thief.pid");
  ASSERT_FALSE(thief.empty());
  // Single bytes, so that no key is split between the two readers.
  for (int i = 0; i < 30; ++i) {
    tmux().sendKeys({"x"});
    std::this_thread::sleep_for(std::chrono::milliseconds{20});
  }
  ASSERT_EQ(::kill(std::stoi(thief), SIGTERM), 0);
  // Gone before the next key, which it would otherwise take.
  ASSERT_TRUE(waitUntilGone(std::stoi(thief)));
  EXPECT_FALSE(fs::exists(dir_ / "exit.txt")) << readFileIfAny(dir_ / "exit.txt");
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
}

// "Press a key to continue..." waits in a loop of nothing but polls; the
// program sleeps there until the key, instead of polling again and again.
TEST_F(InTerminal, APromptThatPollsSleepsUntilTheKey) {
  start();
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  tmux().sendKeys({"M-c"});
  tmux().command({"send-keys", "-t", "0", "-l", "C:\\A\\B"});
  tmux().sendKeys({"Enter"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("Press a key to continue..."));
  std::this_thread::sleep_for(std::chrono::milliseconds{500});
  ASSERT_TRUE(waitForProcessState(programPid(), 'S', {})) << "busy at the prompt";
  tmux().sendKeys({"Space"});
  ASSERT_TRUE(tmux().waitFor([](const std::string& screen) {
    return screen.find("Press a key") == std::string::npos;
  })) << tmux().capture();
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
  const std::string trace = readFile(dir_ / "trace.log");
  std::size_t polls = 0;
  for (std::size_t at = trace.find("key waiting"); at != std::string::npos;
       at = trace.find("key waiting", at + 1)) {
    ++polls;
  }
  // One poll finds nothing after the message, the next sleeps until the key,
  // the third finds it; a loop that slept 20 ms at a time made 25 by now.
  EXPECT_LE(polls, 4u) << trace.substr(trace.size() > 2000 ? trace.size() - 2000 : 0);
  ASSERT_NO_FATAL_FAILURE(expectTerminalSane());
}

}  // namespace
}  // namespace tty_tests
