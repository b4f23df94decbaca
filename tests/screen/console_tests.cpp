/*
 * Drives a Console on an emulated PC and checks two views of each result: what the console reports
 * (row, column, attribute) and what the machine holds (cells, BIOS cursor, cursor shape). Each
 * test, and each case of the print table, builds its own Pc and then a Console on its machine, so
 * no screen state carries over. Rows and columns passed to Console are 1-based, but the attribute
 * arrays of a snapshot are 0-based, so attributes[23] belongs to row 24.
 */
#include "screen/console.h"

#include <gtest/gtest.h>

#include "pc/program_exit.h"
#include "test_support/pc_fixture.h"

namespace {

using screen::Console;
using screen::LineEnd;
using test_support::Pc;

// The default count is one full screen row, so rowOf(' ') also serves as the expected text of a
// blank row.
std::string rowOf(char c, int count = 80) {
  return std::string(static_cast<std::size_t>(count), c);
}

// Every row starts with a letter naming it, so a scroll shows.
void fillRows(Console& console) {
  // Row 1 gets 'A', row 24 'X' and row 25 'Y'. LineEnd::No is needed, because a line end on row 24
  // or 25 would scroll the letters while they are still being laid down.
  for (int row = 1; row <= 25; ++row) {
    console.Locate(row, 1);
    console.PrintText(std::string(1, static_cast<char>('A' + row - 1)), LineEnd::No);
  }
}

TEST(ConsolePrint, FitTestWrapAndLineEndPlaceTextAndCursor) {
  struct Case {
    const char* name;
    int row, column;
    std::string text;
    LineEnd end;
    int textRow, textColumn;  // where the first byte lands
    int row2, column2;        // the console's cursor afterwards
    // Whether rows 1 to 24 moved up by one; row 25 stays put either way.
    bool scrolled;
  };
  // Text too long for the rest of its row starts on the next one, unless it already stands at
  // column 1. At column 46, 45 + 40 = 85 passes 80, so it moves to row 5; at column 41, 40 + 40 =
  // 80 just fits. 256 bytes at column 2 move to row 11, fill three rows and leave 16 bytes on row
  // 14, so the cursor ends at column 17. A full row leaves column 81 pending, and a line end after
  // it advances one row, not two.
  const Case cases[] = {
      {.name = "79 blanks at row 24",
       .row = 24,
       .column = 1,
       .text = rowOf(' ', 79),
       .end = LineEnd::No,
       .textRow = 24,
       .textColumn = 1,
       .row2 = 24,
       .column2 = 80,
       .scrolled = false},
      {.name = "line end at row 24",
       .row = 24,
       .column = 1,
       .text = "ESC EXIT",
       .end = LineEnd::Yes,
       .textRow = 23,
       .textColumn = 1,
       .row2 = 24,
       .column2 = 1,
       .scrolled = true},
      {.name = "line end at row 25",
       .row = 25,
       .column = 1,
       .text = "ESC EXIT",
       .end = LineEnd::Yes,
       .textRow = 25,
       .textColumn = 1,
       .row2 = 24,
       .column2 = 1,
       .scrolled = true},
      {.name = "line end at row 23",
       .row = 23,
       .column = 1,
       .text = "ESC EXIT",
       .end = LineEnd::Yes,
       .textRow = 23,
       .textColumn = 1,
       .row2 = 24,
       .column2 = 1,
       .scrolled = false},
      {.name = "40 bytes at column 46",
       .row = 4,
       .column = 46,
       .text = rowOf('x', 40),
       .end = LineEnd::No,
       .textRow = 5,
       .textColumn = 1,
       .row2 = 5,
       .column2 = 41,
       .scrolled = false},
      {.name = "40 bytes at column 41",
       .row = 4,
       .column = 41,
       .text = rowOf('x', 40),
       .end = LineEnd::No,
       .textRow = 4,
       .textColumn = 41,
       .row2 = 4,
       .column2 = 81,
       .scrolled = false},
      {.name = "80 bytes from column 1",
       .row = 2,
       .column = 1,
       .text = rowOf('x'),
       .end = LineEnd::No,
       .textRow = 2,
       .textColumn = 1,
       .row2 = 2,
       .column2 = 81,
       .scrolled = false},
      {.name = "80 bytes with line end",
       .row = 3,
       .column = 1,
       .text = rowOf('x'),
       .end = LineEnd::Yes,
       .textRow = 3,
       .textColumn = 1,
       .row2 = 4,
       .column2 = 1,
       .scrolled = false},
      {.name = "fit test at row 24 scrolls",
       .row = 24,
       .column = 50,
       .text = rowOf('x', 40),
       .end = LineEnd::No,
       .textRow = 24,
       .textColumn = 1,
       .row2 = 24,
       .column2 = 41,
       .scrolled = true},
      {.name = "256 bytes at column 2",
       .row = 10,
       .column = 2,
       .text = rowOf('x', 256),
       .end = LineEnd::No,
       .textRow = 11,
       .textColumn = 1,
       .row2 = 14,
       .column2 = 17,
       .scrolled = false},
      {.name = "100 bytes at column 1 wrap",
       .row = 10,
       .column = 1,
       .text = rowOf('x', 100),
       .end = LineEnd::No,
       .textRow = 10,
       .textColumn = 1,
       .row2 = 11,
       .column2 = 21,
       .scrolled = false},
      {.name = "empty text",
       .row = 2,
       .column = 5,
       .text = "",
       .end = LineEnd::No,
       .textRow = 2,
       .textColumn = 5,
       .row2 = 2,
       .column2 = 5,
       .scrolled = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pc pc;
    Console console(pc.machine);
    fillRows(console);
    console.Locate(c.row, c.column);
    console.PrintText(c.text, c.end);
    EXPECT_EQ(console.row(), c.row2);
    EXPECT_EQ(console.column(), c.column2);
    // Column 81 exists only in the console's own count; the hardware cursor stays on the last real
    // column, so (2, 81) is expected as (2, 80).
    EXPECT_EQ(pc.hardwareCursor(), std::make_pair(c.row2, std::min(c.column2, 80)));
    // The 'Y' from fillRows must survive a scroll, except where the case itself prints over it on
    // row 25.
    const char row25 = c.row == 25 ? c.text[0] : 'Y';
    EXPECT_EQ(pc.row(25)[0], row25) << "row 25 never scrolls";
    EXPECT_EQ(pc.row(1)[0], c.scrolled ? 'B' : 'A');
    // After a scroll caused by the fit test, row 24 holds the moved text, so only line ends leave
    // it blank.
    if (c.scrolled && c.end == LineEnd::Yes) {
      EXPECT_EQ(pc.row(24), rowOf(' ')) << "the new row 24 is blank";
    }
    const auto from = static_cast<std::size_t>(c.textColumn - 1);
    // Compares just the part on the first row: 80 of the 256 bytes, or 80 - 40 = 40 bytes from
    // column 41. Empty text compares nothing.
    const std::size_t onRow = std::min(c.text.size(), 80 - from);
    EXPECT_EQ(pc.row(c.textRow).substr(from, onRow), c.text.substr(0, onRow));
  }
}

TEST(ConsolePrint, ByteAfterAFullRowGoesToTheNextRowInTheCurrentColour) {
  Pc pc;
  Console console(pc.machine);
  console.SetColor(15, 0);
  console.Locate(1, 1);
  console.PrintText(rowOf('-'), LineEnd::No);
  // The 80 dashes left the cursor pending at column 81 of row 1, so this byte is the one that
  // moves to row 2.
  console.PrintText("Z", LineEnd::No);
  EXPECT_EQ(pc.row(2).substr(0, 2), "Z ");
  EXPECT_EQ(pc.screen().attributes[1][0], 15);
  // The neighbouring cell keeps attribute 7, which shows that colour 15 reached only the printed
  // cell.
  EXPECT_EQ(pc.screen().attributes[1][1], 7);
  EXPECT_EQ(console.column(), 2);
}

TEST(ConsolePrint, ScrollBlanksTakeTheCurrentAttributeAndGlyphsAreCodePage437) {
  Pc pc;
  Console console(pc.machine);
  console.SetColor(0, 7);
  console.Locate(24, 1);
  // Printed on row 24, the text is scrolled to row 23 by the line end, and the new blank row is
  // index 23. The attribute is 0 + 16 * 7 = 112.
  console.PrintText("\xC9\xCD\xBB \x82", LineEnd::Yes);
  // The row text is UTF-8, so 13 counts bytes: three box glyphs of 3, a space, 2 for the accented
  // letter and a space.
  EXPECT_EQ(pc.row(23).substr(0, 13), "╔═╗ é ");
  EXPECT_EQ(pc.screen().attributes[23][0], 112);
  EXPECT_EQ(pc.screen().attributes[23][79], 112);
  EXPECT_EQ(pc.screen().attributes[24][0], 7) << "row 25 keeps its colour";
}

TEST(ConsoleLocate, FormsAndVisibility) {
  Pc pc;
  Console console(pc.machine);
  EXPECT_FALSE(console.cursorShown());
  EXPECT_EQ(pc.cursorShape(), Console::kHiddenCursor) << "the cursor starts hidden";
  EXPECT_FALSE(pc.screen().cursor.visible);

  // A third argument of 1 shows the cursor and 0 hides it; leaving it out keeps the current state.
  console.Locate(5, 10, 1);
  EXPECT_TRUE(console.cursorShown());
  EXPECT_EQ(pc.cursorShape(), Console::kColourCursor);
  EXPECT_EQ(pc.hardwareCursor(), std::make_pair(5, 10));

  console.Locate(7, 3);  // visibility stays
  EXPECT_EQ(pc.cursorShape(), Console::kColourCursor);
  EXPECT_EQ(pc.hardwareCursor(), std::make_pair(7, 3));

  // The fit test moved the console to row 8; a column alone keeps that row.
  console.Locate(std::nullopt, 60);
  // From column 60, 59 + 30 = 89 passes 80, so the text moves from row 7 to row 8.
  console.PrintText(rowOf('x', 30), LineEnd::No);
  console.Locate(std::nullopt, 12);
  EXPECT_EQ(console.row(), 8);
  EXPECT_EQ(console.column(), 12);
  EXPECT_EQ(pc.hardwareCursor(), std::make_pair(8, 12));

  console.Locate(2, 2, 0);
  EXPECT_EQ(pc.cursorShape(), Console::kHiddenCursor);
  EXPECT_FALSE(pc.screen().cursor.visible);

  console.Locate(30, 0);  // outside the screen: its nearest edge
  EXPECT_EQ(console.row(), 25);
  EXPECT_EQ(console.column(), 1);
}

TEST(ConsoleLocate, ShownCursorOnMonochromeUsesItsTallerCell) {
  Pc pc("mda");
  Console console(pc.machine);
  console.Locate(1, 1, 1);
  EXPECT_EQ(pc.cursorShape(), Console::kMonoCursor);
}

TEST(ConsoleClearScreen, FillsEveryRowWithBlanksInTheCurrentAttribute) {
  Pc pc;
  Console console(pc.machine);
  fillRows(console);
  console.SetColor(0, 7);
  console.ClearScreen();
  // The variable pc does not hide the namespace here, because a name before :: is looked up only
  // among namespaces, types and templates.
  const pc::bios::ScreenSnapshot screen = pc.screen();
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(screen.rowText(row), rowOf(' ')) << row;
    // ASSERT stops at the first wrong cell instead of reporting up to 2000 of them.
    for (int column = 0; column < 80; ++column) ASSERT_EQ(screen.attributes[row][column], 112);
  }
  EXPECT_EQ(console.row(), 1);
  EXPECT_EQ(console.column(), 1);
  EXPECT_EQ(pc.hardwareCursor(), std::make_pair(1, 1));
}

TEST(ConsoleSetColor, AttributeIsForegroundPlusSixteenTimesBackground) {
  Pc pc;
  Console console(pc.machine);
  EXPECT_EQ(console.attribute(), 7);
  // Only the first entry names the tuple type and the others convert to it. For the last one, 14 +
  // 16 * 1 = 30.
  for (auto [fg, bg, attribute] : {std::tuple{7, 0, 7}, {15, 0, 15}, {0, 7, 112}, {14, 1, 30}}) {
    console.SetColor(static_cast<std::int16_t>(fg), static_cast<std::int16_t>(bg));
    EXPECT_EQ(console.attribute(), attribute);
  }
}

TEST(ConsolePollKey, EmptyWhenNothingWaitsOneByteForCharactersTwoForOtherKeys) {
  Pc pc;
  Console console(pc.machine);
  pc.keys.push({'a', 0x1E});
  pc.keys.push({0, 0x3B});
  pc.keys.push({0x82, 0});
  // A pushed key arrives only after one empty poll. The typeAhead key below is returned at once,
  // ahead of the 0x82 still waiting in the script.
  EXPECT_EQ(console.PollKey(), "");
  EXPECT_EQ(console.PollKey(), "a");
  EXPECT_EQ(console.PollKey(), "");
  // The explicit length is needed because the leading zero byte would end a plain C string.
  EXPECT_EQ(console.PollKey(), std::string("\0\x3B", 2));
  pc.bios.keyboard().typeAhead({13, 0x1C});
  EXPECT_EQ(console.PollKey(), "\r");
  EXPECT_EQ(console.PollKey(), "");
  EXPECT_EQ(console.PollKey(), "\x82");
}

TEST(ConsoleEndProgram, TerminatesWithCodeZeroAndGivesTheCursorShapeBack) {
  Pc pc;
  // Stands in for the DOS terminate call, function 4Ch with the return code in AL. Throwing gets
  // control back out of EndProgram, which has no normal return.
  pc.machine.setVector(0x21, pc::makeVector([](pc::Registers& r) {
                         if (r.ah() == 0x4C) throw pc::ProgramExit{r.al()};
                       }));
  Console console(pc.machine);
  console.Locate(3, 3, 1);
  console.Locate(3, 3, 0);
  try {
    console.EndProgram();
    // Without this line a returning EndProgram would skip the catch block and its check unnoticed.
    FAIL() << "EndProgram returned";
  } catch (const pc::ProgramExit& exit) {
    EXPECT_EQ(exit.returnCode, 0);
  }
  // The console is still alive here, so it is EndProgram and not a destructor that restored the
  // shape.
  EXPECT_EQ(pc.cursorShape(), 0x0607) << "the shape the screen had at the start";
}

}  // namespace
