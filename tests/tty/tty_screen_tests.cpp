#include "in_terminal.h"

// What the terminal shows: the colours, windows smaller than the screen, a
// VT100 without UTF-8, no colour, the user's cursor afterwards, and an output
// that would break the screen refused.
namespace tty_tests {
namespace {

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
  start({.columns = 100, .rows = 30});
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

// The pane's rows, one string each.
std::vector<std::string> rowsOf(const std::string& screen) {
  std::vector<std::string> rows;
  std::istringstream lines(screen);
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  return rows;
}

TEST_F(InTerminal, EightyByTwentyFourShowsEveryScreenWhole) {
  start({.rows = 24});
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
  start();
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
  start({.columns = 100, .rows = 30});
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
  start({.environment = "export TERM=vt100 LC_ALL=C"});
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
  start({.environment = "export NO_COLOR=1"});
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

// A key typed after a pause (longer than the 50 ms a frame may wait while the
// program works) is drawn in one frame, once the program waits again: the
// glyph in the field's colours, and no cursor move, as the terminal's cursor
// moves on with the glyph.
TEST_F(InTerminal, ACharacterTypedAfterAPauseCostsItsGlyphAlone) {
  start();
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  tmux().sendKeys({"End"});
  const fs::path output = dir_ / "output";
  std::this_thread::sleep_for(std::chrono::milliseconds{200});
  tmux().command({"pipe-pane", "-t", "0", "-o", "cat > '" + output.string() + "'"});
  std::this_thread::sleep_for(std::chrono::milliseconds{200});
  tmux().sendKeys({"X"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3X"));
  std::string bytes;
  for (int tries = 0; tries < 100 && bytes.empty(); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds{10});
    bytes = readFileIfAny(output);
  }
  // A second frame would have come by now.
  std::this_thread::sleep_for(std::chrono::milliseconds{200});
  bytes = readFileIfAny(output);
  const std::string colours = "\x1b[30;47m";
  EXPECT_TRUE(bytes == "X" || bytes == colours + "X") << bytes;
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

// Standard output left on the terminal, or the terminal named outright: what
// went there would break up the installer's screen, or vanish with the
// alternate screen, so the run is refused before it draws anything.
TEST_F(InTerminal, AnOutputToTheTerminalItselfIsRefused) {
  const std::string socket = socket_;
  int run = 0;
  // Each run has a server of its own: one just killed may still hold its
  // socket.
  const auto startAnew = [&](const Launch& launch) {
    tmux_.reset();
    socket_ = socket + "-" + std::to_string(++run);
    start(launch);
  };
  for (const std::string option : {"--trace -", "--screen -", "--record /dev/tty"}) {
    SCOPED_TRACE(option);
    startAnew({.options = option});
    ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=64"));
    const std::string screen = tmux().capture();
    EXPECT_NE(screen.find("the terminal the installer draws on"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("FolioKeeperSuite"), std::string::npos) << screen;
    ASSERT_NO_FATAL_FAILURE(expectScreen("DONE"));
    EXPECT_EQ(readFile(dir_ / "stty-after"), readFile(dir_ / "stty-before"));
  }
  // Redirected, standard output is a file like any other.
  startAnew({.options = "--screen - > last.txt"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
  EXPECT_NE(readFile(dir_ / "last.txt").find("ESC EXIT"), std::string::npos);
  // A WAV file named "-" is a file of that name, never standard output.
  startAnew({.options = "--sound wav:-"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("C:\\FK3"));
  tmux().sendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(expectScreen("EXIT=3"));
  EXPECT_TRUE(fs::exists(dir_ / "-"));
}

}  // namespace
}  // namespace tty_tests
