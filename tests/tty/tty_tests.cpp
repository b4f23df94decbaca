#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tmux.h"

namespace tty_tests {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The whole program in a real terminal: a private tmux server runs a shell
// script that records the terminal's modes, runs fk3-install on temporary
// drives (A: a copy of the sample disk, C: empty), prints its exit status and
// records the modes again.
class InTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(FK3_INSTALL_BINARY)) {
      GTEST_SKIP() << "the program is not built yet: " << FK3_INSTALL_BINARY;
    }
    const std::string name = std::string("fk3-tty-") + std::to_string(::getpid()) + "-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ = fs::temp_directory_path() / name;
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "c");
    fs::copy(FK3_SAMPLE_DISK, dir_ / "a", fs::copy_options::recursive);
    socket_ = name;
  }

  void TearDown() override {
    tmux_.reset();
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // `environment`: shell lines run before the program, such as exports.
  void start(int columns = 80, int rows = 25, const std::string& environment = "") {
    const fs::path script = dir_ / "run.sh";
    std::ofstream out(script);
    // Should this test die midway, the server goes with it instead of
    // waiting for keys forever.
    out << "(while kill -0 " << ::getpid() << "; do sleep 1; done; tmux -L " << socket_
        << " kill-server) >/dev/null 2>&1 &\n"
        << "cd '" << dir_.string() << "'\n"
        << "export LC_ALL=C.UTF-8\n"
        << environment << "\n"
        << "stty -a > stty-before\n"
        << "sh -c 'echo $$ > program.pid; exec \"$0\" \"$@\"' '" << FK3_INSTALL_BINARY
        << "' --drive A=a,floppy --drive C=c\n"
        << "echo \"EXIT=$?\"\n"
        << "stty -a > stty-after\n"
        << "echo DONE\n"
        << "exec sleep 600\n";
    out.close();
    tmux_ = std::make_unique<Tmux>(socket_, columns, rows, script);
  }

  Tmux& tmux() { return *tmux_; }

  // Waits for the text and fails the test, showing the screen, when it
  // does not come.
  void expectScreen(const std::string& text) {
    ASSERT_TRUE(tmux().waitForText(text)) << "waiting for \"" << text << "\"; the screen:\n"
                                          << tmux().capture();
  }

  void expectTerminalSane() {
    ASSERT_NO_FATAL_FAILURE(expectScreen("DONE"));
    EXPECT_EQ(readFile(dir_ / "stty-after"), readFile(dir_ / "stty-before"));
  }

  pid_t programPid() {
    const std::string pid = readFile(dir_ / "program.pid");
    return pid.empty() ? 0 : std::stoi(pid);
  }

  fs::path dir_;
  std::string socket_;
  std::unique_ptr<Tmux> tmux_;
};

TEST_F(InTerminal, CompleteInstallationByKeyboard) {
  start(100, 30);
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  tmux().sendKeys({"Enter"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("floppy drive"));
  tmux().sendKeys({"Enter"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("Press a key"));
  tmux().sendKeys({"Space"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("Copying Complete"));
  tmux().sendKeys({"Space"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=0"));

  // The last screen stays above the shell's output, as on DOS.
  const std::string screen = tmux().capture(false, true);
  const auto complete = screen.find("Copying Complete");
  ASSERT_NE(complete, std::string::npos) << screen;
  EXPECT_LT(complete, screen.find("EXIT=0"));
  ASSERT_NO_FATAL_FAILURE(expectTerminalSane());

  std::size_t copied = 0;
  for (const auto& entry : fs::directory_iterator(dir_ / "a")) {
    if (entry.path().filename().string().starts_with(".")) continue;  // no DOS name
    const fs::path target = dir_ / "c" / "FK3" / entry.path().filename();
    EXPECT_EQ(readFile(target), readFile(entry.path())) << target;
    ++copied;
  }
  EXPECT_EQ(copied, 36u);
}

TEST_F(InTerminal, EscOnTheFirstScreenLeavesWithCode3) {
  start();
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
  // The whole last screen (scrolled by one row when "ESC EXIT" was printed),
  // its top now in the terminal's history.
  const std::string screen = tmux().capture(false, true);
  const auto title = screen.find("This program will copy");
  ASSERT_NE(title, std::string::npos) << screen;
  EXPECT_LT(title, screen.find("ESC EXIT"));
  EXPECT_LT(screen.find("ESC EXIT"), screen.find("EXIT=3"));
  ASSERT_NO_FATAL_FAILURE(expectTerminalSane());
  EXPECT_FALSE(fs::exists(dir_ / "c" / "FK3"));
}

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

// The SGR state in force at the first occurrence of `text` in a line of
// `capture-pane -e` output: the numbers of every parameter since the last
// reset.
std::vector<int> sgrBefore(const std::string& line, const std::string& text) {
  std::vector<int> state;
  const std::size_t end = line.find(text);
  for (std::size_t at = 0; at < end && at != std::string::npos;) {
    if (line.compare(at, 2, "\x1b[") != 0) {
      ++at;
      continue;
    }
    const std::size_t final = line.find('m', at);
    std::stringstream parameters(line.substr(at + 2, final - at - 2));
    for (std::string field; std::getline(parameters, field, ';');) {
      const int value = field.empty() ? 0 : std::stoi(field);
      if (value == 0)
        state.clear();
      else
        state.push_back(value);
    }
    at = final + 1;
  }
  return state;
}

TEST_F(InTerminal, EditFieldInBlackOnLightGrey) {
  start();
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  const std::string coloured = tmux().capture(true);
  std::istringstream lines(coloured);
  bool sawField = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("C:\\FK3") == std::string::npos || line.find("accept") != std::string::npos ||
        line.find("example") != std::string::npos) {
      continue;
    }
    const std::vector<int> sgr = sgrBefore(line, "C:\\FK3");
    // Black (30) on light grey (47), the last colours set before the field.
    int foreground = -1, background = -1;
    for (int value : sgr) {
      if ((value >= 30 && value <= 37) || (value >= 90 && value <= 97)) foreground = value;
      if (value >= 40 && value <= 47) background = value;
    }
    EXPECT_EQ(foreground, 30) << line;
    EXPECT_EQ(background, 47) << line;
    sawField = true;
  }
  EXPECT_TRUE(sawField) << coloured;
}

TEST_F(InTerminal, SmallWindowAsksToEnlargeAndRedrawsWhenLargeEnough) {
  start(100, 30);
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  tmux().resize(70, 20);
  ASSERT_NO_FATAL_FAILURE(expectScreen("enlarge"));
  EXPECT_EQ(tmux().capture().find("Installation Program"), std::string::npos);
  tmux().resize(90, 26);
  ASSERT_TRUE(tmux().waitFor([](const std::string& screen) {
    return screen.find("Installation Program") != std::string::npos &&
           screen.find("C:\\FK3") != std::string::npos &&
           screen.find("enlarge") == std::string::npos;
  })) << tmux().capture();
  // Still answering keys after the resizes.
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
}

TEST_F(InTerminal, SigtermRestoresTheTerminalAndExitsWith143) {
  start();
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  const pid_t program = programPid();
  ASSERT_GT(program, 0);
  ASSERT_EQ(::kill(program, SIGTERM), 0);
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=143"));
  ASSERT_NO_FATAL_FAILURE(expectTerminalSane());
}

// The pane's rows, one string each.
std::vector<std::string> rowsOf(const std::string& screen) {
  std::vector<std::string> rows;
  std::istringstream lines(screen);
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  return rows;
}

TEST_F(InTerminal, EightyByTwentyFourShowsEveryScreenWhole) {
  start(80, 24);
  ASSERT_NO_FATAL_FAILURE(expectScreen("press the ESCAPE key"));
  std::vector<std::string> rows = rowsOf(tmux().capture());
  ASSERT_GE(rows.size(), 2u);
  EXPECT_NE(rows[0].find("Installation Program"), std::string::npos);
  EXPECT_NE(rows[2].find("This program will copy"), std::string::npos);
  // A refusal on the screen's rows 23 and 24 is in view, and so is the field.
  tmux().sendKeys({"M-c", "A:\\X", "Enter"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("cannot be installed on drive A"));
  EXPECT_NE(tmux().capture().find("A:\\X"), std::string::npos);
  tmux().sendKeys({"M-c", "C:\\FK3", "Enter"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("floppy drive"));
  tmux().sendKeys({"Enter"});
  // The screen's row 25.
  ASSERT_NO_FATAL_FAILURE(expectScreen("To abort INSTALL"));
  ASSERT_NO_FATAL_FAILURE(expectScreen("Press a key"));
  tmux().sendKeys({"Space"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("Copying Complete"));
  rows = rowsOf(tmux().capture());
  ASSERT_EQ(rows.size(), 24u);
  EXPECT_NE(rows[23].find("To abort INSTALL"), std::string::npos);
  tmux().sendKeys({"Space"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=0"));
  ASSERT_NO_FATAL_FAILURE(expectTerminalSane());
  EXPECT_TRUE(fs::exists(dir_ / "c" / "FK3"));
}

TEST_F(InTerminal, KeysAreHeldWhileTheWindowIsTooSmall) {
  start(80, 25);
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  tmux().resize(60, 20);
  ASSERT_NO_FATAL_FAILURE(expectScreen("enlarge"));
  tmux().sendKeys({"Escape"});
  // The program has seen the Esc and another resize since, and is still
  // waiting.
  tmux().resize(60, 19);
  ASSERT_NO_FATAL_FAILURE(expectScreen("now 60 x 19"));
  EXPECT_EQ(tmux().capture().find("EXIT="), std::string::npos);
  tmux().resize(80, 25);
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
  ASSERT_NO_FATAL_FAILURE(expectTerminalSane());
}

TEST_F(InTerminal, LastScreenIsCutToTheWindowsWidth) {
  start(100, 30);
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  tmux().resize(60, 30);
  ASSERT_NO_FATAL_FAILURE(expectScreen("enlarge"));
  const pid_t program = programPid();
  ASSERT_GT(program, 0);
  ASSERT_EQ(::kill(program, SIGTERM), 0);
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=143"));
  const std::string screen = tmux().capture(false, true);
  EXPECT_NE(screen.find("This program will copy"), std::string::npos) << screen;
  // The end of that row would be a line of its own if the row wrapped.
  EXPECT_EQ(screen.find("hard disk"), std::string::npos) << screen;
}

TEST_F(InTerminal, Vt100WithoutUtf8ShowsNoPaddingAndDrawsLinesAndBlocks) {
  start(80, 25, "export TERM=vt100 LC_ALL=C");
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  std::vector<std::string> rows = rowsOf(tmux().capture());
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], std::string(20, ' ') + "FolioKeeperSuite 3 Installation Program") << rows[0];
  EXPECT_EQ(tmux().capture().find("$<"), std::string::npos);
  // The title's line in the alternate character set (SO, then q for a line).
  const std::vector<std::string> coloured = rowsOf(tmux().capture(true));
  EXPECT_NE(coloured[1].find("\x0eqqqqqqqqqq"), std::string::npos) << coloured[1];
  tmux().sendKeys({"Enter"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("floppy drive"));
  // The drive field's blocks are blanks; its letter in reverse video.
  rows = rowsOf(tmux().capture());
  ASSERT_GE(rows.size(), 15u);
  EXPECT_EQ(rows[14], std::string(37, ' ') + "A:") << rows[14];
  EXPECT_NE(rowsOf(tmux().capture(true))[14].find("\x1b[7m A:"), std::string::npos);
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
  ASSERT_NO_FATAL_FAILURE(expectTerminalSane());
}

TEST_F(InTerminal, NoColorShowsTheMonochromeRendition) {
  start(80, 25, "export NO_COLOR=1");
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  const std::string coloured = tmux().capture(true);
  // Every SGR parameter of the pane (tmux adds 39 and 49, its defaults).
  for (std::size_t at = coloured.find("\x1b["); at != std::string::npos;
       at = coloured.find("\x1b[", at + 1)) {
    const std::size_t final = coloured.find_first_not_of("0123456789;", at + 2);
    if (final == std::string::npos || coloured[final] != 'm') continue;
    std::stringstream parameters(coloured.substr(at + 2, final - at - 2));
    for (std::string field; std::getline(parameters, field, ';');) {
      const int value = field.empty() ? 0 : std::stoi(field);
      const bool colour = (value >= 30 && value <= 47) || (value >= 90 && value <= 107);
      EXPECT_FALSE(colour && value != 39) << "colour " << value;
    }
  }
  // The edit field in reverse video, as on the monochrome adapter.
  bool sawField = false;
  for (const std::string& line : rowsOf(coloured)) {
    if (line.find("C:\\FK3") == std::string::npos || line.find("accept") != std::string::npos ||
        line.find("example") != std::string::npos) {
      continue;
    }
    const std::vector<int> sgr = sgrBefore(line, "C:\\FK3");
    EXPECT_NE(std::find(sgr.begin(), sgr.end(), 7), sgr.end()) << line;
    sawField = true;
  }
  EXPECT_TRUE(sawField) << coloured;
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
}

TEST_F(InTerminal, TheUsersOwnCursorShapeComesBackAtTheEnd) {
  start();
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  const fs::path output = dir_ / "output";
  tmux().command({"pipe-pane", "-t", "0", "-o", "cat > '" + output.string() + "'"});
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
  std::string bytes;
  for (int tries = 0; tries < 100 && bytes.find("EXIT=3") == std::string::npos; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds{50});
    bytes = readFile(output);
  }
  const std::size_t reset = bytes.find("\x1b[0 q");
  ASSERT_NE(reset, std::string::npos) << bytes;
  // Nothing forces a steady block after it.
  EXPECT_EQ(bytes.find("\x1b[2 q", reset), std::string::npos);
}

}  // namespace
}  // namespace tty_tests
