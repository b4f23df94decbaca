// What a frame sends: nothing for an unchanged screen, the changed cells
// alone, the active page, everything after the writer is invalidated (but
// what the terminal's clear already shows), and never the corner that would
// scroll a terminal which wraps at once.

#include "host/terminal/frame_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

#include "host/terminal/last_screen.h"

#include "screen_fixture.h"

namespace host::terminal {
namespace {

TEST_F(Screen, UnchangedScreenSendsNothing) {
  put(2, 5, 'X', 0x1E);
  ASSERT_FALSE(frame().empty());
  EXPECT_EQ(frame(), "");
  // Rewriting a cell with what it holds is no change either.
  put(2, 5, 'X', 0x1E);
  EXPECT_EQ(frame(), "");
}

TEST_F(Screen, OneChangedCellSendsOneShortFrame) {
  cursor(24, 0, 0x0607);
  terminal_.feed(frame());
  put(12, 40, 'Q', 0x4F);
  const std::string bytes = frame();
  // A move there, the colours, the glyph and the move back to the cursor.
  EXPECT_LE(bytes.size(), 24u) << bytes;
  terminal_.feed(bytes);
  expectCell(12, 40, 'Q', 15, 1);
  expectCell(12, 41, ' ', 7, 0);
  EXPECT_EQ(terminal_.cursorRow(), 24);
  EXPECT_EQ(terminal_.cursorColumn(), 0);
}

TEST_F(Screen, ChangesOnSeveralRowsAndAfterTheLastColumn) {
  terminal_.feed(frame());
  put(0, 79, 'E', 0x07);
  put(1, 0, 'N', 0x07);
  put(1, 3, 'D', 0x70);
  put(20, 10, 0xC9, 0x70);
  terminal_.feed(frame());
  expectCell(0, 79, 'E', 7, 0);
  expectCell(1, 0, 'N', 7, 0);
  expectCell(1, 3, 'D', 0, 7);
  expectCell(20, 10, 0xC9, 0, 7);
  EXPECT_EQ(terminal_.rowText(2), "");
}

TEST_F(Screen, ShowsTheActivePage) {
  put(0, 0, 'P', 0x07);
  put(0, 0, '1', 0x07, 4096);
  machine_.write8(0x40, 0x62, 1);
  machine_.write16(0x40, 0x52, 0x0203);  // page 1's cursor: row 2, column 3
  terminal_.feed(frame());
  EXPECT_EQ(terminal_.rowText(0), "1");
  EXPECT_EQ(terminal_.cursorRow(), 2);
  EXPECT_EQ(terminal_.cursorColumn(), 3);
}

TEST_F(Screen, InvalidatedWriterClearsAndRedrawsEverything) {
  put(4, 4, 'A', 0x07);
  terminal_.feed(frame());
  terminal_.feed("\x1b[1;1Hjunk\x1b[40;90H");
  writer_.invalidate();
  terminal_.feed(frame());
  EXPECT_EQ(terminal_.rowText(0), "");
  EXPECT_EQ(terminal_.rowText(4), "    A");
}

// A redraw clears the terminal and, where the clear shows what a blank on
// black shows, draws only the other cells: a terminal that erases in the
// background colour (bce) is cleared with black set, and without colours a
// blank is a cleared cell. A terminal that erases in its own background,
// which may not be black, gets every cell.
struct RedrawCase {
  const char* name;
  int colors;
  bool erasesInBackground;
  bool blanksDrawn;
};

// By its name, so that the list of tests reads the same from one build to
// the next rather than showing the case's bytes and pointer.
void PrintTo(const RedrawCase& redraw, std::ostream* out) {
  *out << redraw.name;
}

class Redraw : public Screen, public ::testing::WithParamInterface<RedrawCase> {};

TEST_P(Redraw, DrawsOnlyWhatTheClearDoesNotShow) {
  const RedrawCase& c = GetParam();
  traits_.colors = c.colors;
  traits_.erasesInBackground = c.erasesInBackground;
  FrameWriter writer(traits_);
  put(0, 0, 'T', 0x0F);
  put(0, 3, 'x', 0x07);    // three blanks away: spaces are shorter than a move
  put(0, 70, 'y', 0x07);   // far away: a move
  put(5, 10, ' ', 0x70);   // a blank in reverse, or on grey
  put(6, 10, ' ', 0x17);   // a blank on blue
  put(7, 10, 0xDB, 0x07);  // the full block: a blank in swapped colours
  put(8, 10, 0x00, 0x07);  // character 0 shows as a blank
  cursor(14, 9, 0x0607);
  // Something else wrote over the screen meanwhile.
  terminal_.feed("\x1b[44mjunk\x1b[2J\x1b[0m");
  const std::string bytes = writer.frame(pc::bios::TextScreen(machine_.memory()).active());
  terminal_.feed(bytes);
  const int black = c.colors > 0 ? 0 : -1;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column));
      const auto cell = terminal_.cell(row, column);
      const bool marked = (row == 0 && (column == 0 || column == 3 || column == 70)) ||
                          (row >= 5 && row <= 7 && column == 10);
      if (marked) continue;
      EXPECT_TRUE(cell.glyph == U' ' || cell.glyph == 0);
      EXPECT_EQ(cell.background, black);
      EXPECT_FALSE(cell.reverse);
    }
  }
  EXPECT_EQ(terminal_.cell(0, 0).glyph, U'T');
  EXPECT_EQ(terminal_.cell(0, 3).glyph, U'x');
  EXPECT_EQ(terminal_.cell(0, 70).glyph, U'y');
  if (c.colors > 0) {
    EXPECT_EQ(terminal_.cell(5, 10).background, 7);
    EXPECT_EQ(terminal_.cell(6, 10).background, kAnsiOf[1]);
  } else {
    // As on the monochrome adapter: reverse, and a plain blank.
    EXPECT_TRUE(terminal_.cell(5, 10).reverse);
    EXPECT_FALSE(terminal_.cell(6, 10).reverse);
  }
  EXPECT_TRUE(terminal_.cell(7, 10).reverse);
  EXPECT_EQ(terminal_.cursorRow(), 14);
  EXPECT_EQ(terminal_.cursorColumn(), 9);
  // Some 2,000 blanks, or a few dozen bytes.
  if (c.blanksDrawn) {
    EXPECT_GT(bytes.size(), 2000u);
  } else {
    EXPECT_LT(bytes.size(), 120u) << bytes;
  }
  // The next frame knows what the terminal shows: nothing has changed.
  EXPECT_EQ(writer.frame(pc::bios::TextScreen(machine_.memory()).active()), "");
}

INSTANTIATE_TEST_SUITE_P(Terminals, Redraw,
                         ::testing::Values(RedrawCase{"ErasesInBackground", 16, true, false},
                                           RedrawCase{"ErasesInItsOwnBackground", 16, false, true},
                                           RedrawCase{"EightColoursErasesInBackground", 8, true,
                                                      false},
                                           RedrawCase{"WithoutColours", 0, false, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Screen, WhereTheLastColumnWrapsAtOnceTheCornerIsNotWritten) {
  traits_.wrapsAtOnce = true;
  writer_ = FrameWriter(traits_);
  for (int column = 0; column < 80; ++column) {
    put(0, column, 'a', 0x07);
    put(23, column, 'y', 0x07);
    put(24, column, 'z', 0x07);
  }
  // The bottom right corner would scroll the screen; the rest of that row,
  // and the last column of the others, are drawn.
  for (int rows : {25, 24}) {
    SCOPED_TRACE(rows);
    writer_.invalidate();
    const std::string bytes = frame(rows);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'a'), 80);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'y'), rows == 25 ? 80 : 79);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'z'), rows == 25 ? 79 : 0);
  }
  // A full line of the last screen stops a column short of the window's edge.
  const std::string lines =
      lastScreenLines(pc::bios::TextScreen(machine_.memory()).active(), traits_, 80);
  EXPECT_EQ(lines.find(std::string(80, 'a')), std::string::npos);
  EXPECT_NE(lines.find(std::string(79, 'a') + "\x1b[0m\r\n"), std::string::npos);
}

}  // namespace
}  // namespace host::terminal
