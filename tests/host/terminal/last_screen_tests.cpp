// The last screen as lines for the normal screen, which the shell scrolls
// on after the program has ended.

#include "host/terminal/last_screen.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "screen_fixture.h"

namespace host::terminal {
namespace {

using test_support::VirtualTerminal;

TEST_F(Screen, LastScreenAsLinesForTheNormalScreen) {
  put(0, 0, 'H', 0x0F);
  put(0, 1, 'i', 0x0F);
  put(2, 78, 0xB0, 0x70);
  put(2, 79, 0xB1, 0x70);
  cursor(4, 0, 0x0607);
  const std::string lines =
      lastScreenLines(pc::bios::TextScreen(machine_.memory()).active(), traits_);
  // Up to the cursor's row and no further, each row ending in a line break.
  std::size_t breaks = 0;
  for (std::size_t at = lines.find("\r\n"); at != std::string::npos;
       at = lines.find("\r\n", at + 1))
    ++breaks;
  EXPECT_EQ(breaks, 5u);
  VirtualTerminal shell(10, 80);
  shell.feed("$ run\r\n");
  shell.feed(lines);
  EXPECT_EQ(shell.rowText(1), "Hi");
  EXPECT_EQ(shell.cell(1, 0).foreground, 15);
  EXPECT_EQ(shell.rowText(3), std::string(78, ' ') + "\u2591\u2592");
  EXPECT_EQ(shell.cell(3, 79).background, 7);
  EXPECT_EQ(shell.rowText(4), "");
  EXPECT_EQ(shell.cursorRow(), 6);
  EXPECT_EQ(shell.cursorColumn(), 0);
  // The shell's prompt comes in its own colours.
  EXPECT_EQ(shell.cell(6, 0).foreground, -1);
}

TEST_F(Screen, LastScreenIsCutToTheWindowsWidthNeverWrapped) {
  for (int column = 0; column < 80; ++column)
    put(0, column, static_cast<std::uint8_t>('a' + column % 26), 0x07);
  put(1, 0, 'N', 0x07);
  put(1, 79, 0xC4, 0x70);
  cursor(2, 0, 0x0607);
  const pc::bios::ScreenSnapshot image = pc::bios::TextScreen(machine_.memory()).active();
  for (int width : {60, 80}) {
    SCOPED_TRACE(width);
    VirtualTerminal shell(10, width);
    shell.feed(lastScreenLines(image, traits_, width));
    std::string first;
    for (int column = 0; column < width; ++column) first += char('a' + column % 26);
    EXPECT_EQ(shell.rowText(0), first);
    EXPECT_EQ(shell.rowText(1).substr(0, 1), "N");
    if (width == 80) {
      EXPECT_EQ(shell.cell(1, 79).background, 7);
    }
    EXPECT_EQ(shell.rowText(2), "");
    EXPECT_EQ(shell.cursorRow(), 3);
  }
}

}  // namespace
}  // namespace host::terminal
