#include "host/terminal/frame_writer.h"
#include "host/terminal/glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "host/terminal/last_screen.h"
#include "pc/clock.h"
#include "pc/cp437.h"
#include "pc/machine.h"
#include "test_support/virtual_terminal.h"

namespace host::terminal {
namespace {

using test_support::VirtualTerminal;

// The BIOS colour order against the terminal's: blue and red change places.
constexpr int kAnsiOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A PC whose BIOS data area describes an 80x25 text mode; tests write video
// memory and the cursor as the BIOS would.
class Screen : public ::testing::Test {
 protected:
  void SetUp() override { textMode(3); }

  // Fills in the BIOS fields that describe a text mode, then blanks the page. segment_ has to be
  // set before the loop because put() writes through it, and later calls of put() follow the mode
  // chosen here. The loop covers 25 rows of 80 cells with the normal attribute 0x07.
  void textMode(std::uint8_t mode) {
    const bool mono = mode == 7;
    segment_ = mono ? 0xB000 : 0xB800;
    machine_.write8(0x40, 0x49, mode);
    machine_.write16(0x40, 0x4A, 80);
    // The distance between pages in video memory: page 1 starts at offset 4096, which
    // ShowsTheActivePage relies on.
    machine_.write16(0x40, 0x4C, 4096);
    machine_.write8(0x40, 0x62, 0);
    machine_.write16(0x40, 0x63, mono ? 0x3B4 : 0x3D4);
    machine_.write16(0x40, 0x60, mono ? 0x0C0D : 0x0607);
    for (int i = 0; i < 2000; ++i) put(i / 80, i % 80, ' ', 0x07);
  }

  // A cell is two bytes, the character and then its attribute, so a row of 80 takes 160. Row 12,
  // column 40 lies at 1920 + 80 = 2000, with its attribute at 2001. Row and column are not checked
  // against the screen.
  void put(int row, int column, std::uint8_t character, std::uint8_t attribute,
           std::uint16_t pageBase = 0) {
    const auto offset = static_cast<std::uint16_t>(pageBase + row * 160 + column * 2);
    machine_.write8(segment_, offset, character);
    machine_.write8(segment_, static_cast<std::uint16_t>(offset + 1), attribute);
  }

  // Row goes in the high byte and column in the low one: row 24, column 0 is stored as 0x1800.
  // This is page 0's position; page 1 has its own word at 0x52. The shape holds the start scan
  // line in its high byte and the end line in its low byte.
  void cursor(int row, int column, std::uint16_t shape) {
    machine_.write16(0x40, 0x50, static_cast<std::uint16_t>(row << 8 | column));
    machine_.write16(0x40, 0x60, shape);
  }

  std::string frame() { return writer_.frame(pc::bios::TextScreen(machine_.memory()).active()); }
  std::string frame(int rows) {
    return writer_.frame(pc::bios::TextScreen(machine_.memory()).active(), rows);
  }

  void expectCell(int row, int column, std::uint8_t character, int foreground, int background,
                  bool underline = false) {
    const auto got = terminal_.cell(row, column);
    const char32_t glyph = pc::cp437::toUnicode(character);
    // A blank may be a space that was written or a cell that was not touched since the clear,
    // which reads as glyph 0. Both look alike, but colours and underline are compared even then.
    if (glyph == U' ') {
      EXPECT_TRUE(got.glyph == U' ' || got.glyph == 0) << row << "," << column;
    } else {
      EXPECT_EQ(got.glyph, glyph) << row << "," << column << " byte " << int(character);
    }
    EXPECT_EQ(got.foreground, foreground) << row << "," << column;
    EXPECT_EQ(got.background, background) << row << "," << column;
    EXPECT_EQ(got.underline, underline) << row << "," << column;
  }

  pc::VirtualClock clock_;
  // Members are initialised in the order they are declared: the machine needs clock_ before it,
  // and writer_ needs traits_.
  pc::Machine machine_{clock_};
  std::uint16_t segment_ = 0xB800;
  OutputTraits traits_{};
  FrameWriter writer_{traits_};
  // Larger than the 80x25 screen, so that output straying past its right or bottom edge lands in
  // cells a test can look at.
  VirtualTerminal terminal_{30, 100};
};

// The character is i modulo 256, so the 2000 cells run through all byte values several times. The
// attribute steps by 7, plus one more per row, so that a character meets different colours on its
// next round.
TEST_F(Screen, EveryGlyphAndColourReachesTheTerminal) {
  for (int i = 0; i < 2000; ++i) {
    put(i / 80, i % 80, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 7 + i / 80));
  }
  terminal_.feed(frame());
  for (int i = 0; i < 2000; ++i) {
    const auto attribute = static_cast<std::uint8_t>(i * 7 + i / 80);
    // Bit 3 adds 8 for the bright colours. Cell 100 has attribute 701 modulo 256 = 0xBD:
    // foreground 5 stays 5 and becomes 13 when bright, background 3 becomes 6. The top bit is
    // masked off and does not brighten the background.
    const int foreground = kAnsiOf[attribute & 7] + (attribute & 8);
    SCOPED_TRACE(i);
    const auto character = static_cast<std::uint8_t>(i);
    // The full block is a blank in swapped colours.
    const bool block = character == 0xDB;
    // The terminal reports a reversed cell's colours unswapped, so the block is expected with the
    // attribute's own pair and the swap is checked by the reverse flag.
    expectCell(i / 80, i % 80, block ? ' ' : character, foreground, kAnsiOf[(attribute >> 4) & 7]);
    EXPECT_EQ(terminal_.cell(i / 80, i % 80).reverse, block);
  }
  // Nothing outside the 80x25 screen.
  EXPECT_EQ(terminal_.rowText(25), "");
  EXPECT_EQ(terminal_.cell(3, 80).glyph, 0u);
}

TEST_F(Screen, UnchangedScreenSendsNothing) {
  put(2, 5, 'X', 0x1E);
  // Without this, a writer that sent nothing at all would pass the checks below.
  ASSERT_FALSE(frame().empty());
  EXPECT_EQ(frame(), "");
  // Rewriting a cell with what it holds is no change either.
  put(2, 5, 'X', 0x1E);
  EXPECT_EQ(frame(), "");
}

// The limit leaves no room for neighbouring cells. In the usual forms, ESC[13;41H is 8 bytes,
// ESC[97;41m is 8, the glyph 1 and ESC[25;1H 7, together 24.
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
  // After a glyph in the last column a terminal may hold its wrap back until the next one, so the
  // cursor's place is uncertain. The cell at the start of the next row shows whether the writer
  // copes with that, and the empty row 2 that nothing slipped down.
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

// A start line near the bottom gives an underline and a higher one a block. Bit 0x20 of the start
// line, or a start below the end, hides the cursor. The last case repeats the first, so that
// showing the cursor again after hidden ones is covered too.
TEST_F(Screen, CursorPositionVisibilityAndShape) {
  traits_.underlineCursor = "\x1b[3 q";
  traits_.blockCursor = "\x1b[1 q";
  writer_ = FrameWriter(traits_);
  struct Case {
    std::uint16_t shape;
    bool visible;
    int vtermShape;
  };
  const Case cases[] = {
      {.shape = 0x0607, .visible = true, .vtermShape = VTERM_PROP_CURSORSHAPE_UNDERLINE},
      {.shape = 0x0307, .visible = true, .vtermShape = VTERM_PROP_CURSORSHAPE_BLOCK},
      {.shape = 0x0007, .visible = true, .vtermShape = VTERM_PROP_CURSORSHAPE_BLOCK},
      {.shape = 0x2607, .visible = false, .vtermShape = 0},
      {.shape = 0x2000, .visible = false, .vtermShape = 0},
      {.shape = 0x0706, .visible = false, .vtermShape = 0},  // start below the end
      {.shape = 0x0607, .visible = true, .vtermShape = VTERM_PROP_CURSORSHAPE_UNDERLINE},
  };
  int row = 3;
  for (const Case& c : cases) {
    // A new place for each case, from row 3, column 6 on, so a frame that forgot to move the
    // cursor would fail.
    cursor(row, 2 * row, c.shape);
    terminal_.feed(frame());
    SCOPED_TRACE(c.shape);
    EXPECT_EQ(terminal_.cursorVisible(), c.visible);
    // A hidden cursor may be left anywhere, so its place and shape are not compared.
    if (c.visible) {
      EXPECT_EQ(terminal_.cursorShape(), c.vtermShape);
      EXPECT_EQ(terminal_.cursorRow(), row);
      EXPECT_EQ(terminal_.cursorColumn(), 2 * row);
    }
    ++row;
  }
}

// The shape is judged on the adapter's own character box, as its monitor
// showed it: half the box or more is a block.
TEST_F(Screen, CursorShapeOnTheAdaptersBox) {
  traits_.underlineCursor = "\x1b[3 q";
  traits_.blockCursor = "\x1b[1 q";
  struct Case {
    pc::bios::CharacterBox box;
    std::uint16_t shape;
    bool visible;
    int vtermShape;
  };
  const Case cases[] = {
      // Lines 4 to 7 are half the CGA's 8-line box, not half the EGA's 14.
      {.box = {8, false},
       .shape = 0x0407,
       .visible = true,
       .vtermShape = VTERM_PROP_CURSORSHAPE_BLOCK},
      {.box = {14, false},
       .shape = 0x0407,
       .visible = true,
       .vtermShape = VTERM_PROP_CURSORSHAPE_UNDERLINE},
      // The VGA stretches 4 to 7 onto lines 9 to 15 of its 16, and 3 to 7
      // onto 7 to 15.
      {.box = {16, true},
       .shape = 0x0407,
       .visible = true,
       .vtermShape = VTERM_PROP_CURSORSHAPE_UNDERLINE},
      {.box = {16, true},
       .shape = 0x0307,
       .visible = true,
       .vtermShape = VTERM_PROP_CURSORSHAPE_BLOCK},
      {.box = {14, false},
       .shape = 0x000D,
       .visible = true,
       .vtermShape = VTERM_PROP_CURSORSHAPE_BLOCK},
      {.box = {14, false},
       .shape = 0x0B0C,
       .visible = true,
       .vtermShape = VTERM_PROP_CURSORSHAPE_UNDERLINE},
      // Lines below the CGA's box are not drawn: the cursor is not seen.
      {.box = {8, false}, .shape = 0x0A0C, .visible = false, .vtermShape = 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.box.height) + " lines, shape " + std::to_string(c.shape));
    FrameWriter writer(traits_, c.box);
    VirtualTerminal terminal(30, 100);
    cursor(4, 8, c.shape);
    terminal.feed(writer.frame(pc::bios::TextScreen(machine_.memory()).active()));
    EXPECT_EQ(terminal.cursorVisible(), c.visible);
    if (c.visible) {
      EXPECT_EQ(terminal.cursorShape(), c.vtermShape);
    }
  }
}

// The monochrome adapter reads attributes as styles, not as colour pairs. 0x01 and 0x09 underline,
// 0x70, 0x78 and 0xF0 are dark on light, 0x00 and 0x88 are black on black, and other values are
// normal text: 0x17 loses its background and 0x87 its top bit.
TEST_F(Screen, MonochromeAttributes) {
  textMode(7);
  cursor(0, 0, 0x0C0D);
  struct Case {
    std::uint8_t attribute;
    int foreground, background;
    bool underline;
  };
  const Case cases[] = {
      {.attribute = 0x07, .foreground = 7, .background = 0, .underline = false},
      {.attribute = 0x0F, .foreground = 15, .background = 0, .underline = false},
      {.attribute = 0x01, .foreground = 7, .background = 0, .underline = true},
      {.attribute = 0x09, .foreground = 15, .background = 0, .underline = true},
      {.attribute = 0x70, .foreground = 0, .background = 7, .underline = false},
      {.attribute = 0x78, .foreground = 0, .background = 7, .underline = false},
      {.attribute = 0xF0, .foreground = 0, .background = 7, .underline = false},
      {.attribute = 0x00, .foreground = 0, .background = 0, .underline = false},
      {.attribute = 0x88, .foreground = 0, .background = 0, .underline = false},
      {.attribute = 0x17, .foreground = 7, .background = 0, .underline = false},
      {.attribute = 0x87, .foreground = 7, .background = 0, .underline = false},
  };
  int column = 0;
  for (const Case& c : cases) put(5, column++, 'M', c.attribute);
  terminal_.feed(frame());
  column = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.attribute));
    expectCell(5, column++, 'M', c.foreground, c.background, c.underline);
  }
}

// Eight colours leave no numbers for the bright half, so bit 3 turns into bold: 0x0E is colour 6,
// the terminal's 3, in bold. The plain cell between two bold ones shows that bold is switched off
// again.
TEST_F(Screen, EightColourTerminalShowsBrightAsBold) {
  traits_.colors = 8;
  writer_ = FrameWriter(traits_);
  put(0, 0, 'B', 0x0E);
  put(0, 1, 'n', 0x06);
  put(0, 2, 'B', 0x1F);
  terminal_.feed(frame());
  expectCell(0, 0, 'B', 3, 0);
  EXPECT_TRUE(terminal_.cell(0, 0).bold);
  expectCell(0, 1, 'n', 3, 0);
  EXPECT_FALSE(terminal_.cell(0, 1).bold);
  expectCell(0, 2, 'B', 7, 4);
  EXPECT_TRUE(terminal_.cell(0, 2).bold);
}

TEST_F(Screen, PlainAsciiWhereTheLocaleHasNoUtf8) {
  traits_.utf8 = false;
  writer_ = FrameWriter(traits_);
  // Corners become +, horizontal lines -, vertical ones |. The full block is a reversed blank in
  // column 6, 0x82 (é) loses its accent, 0x01 has no likeness and becomes a question mark, and
  // 0x00 is a blank that rowText leaves off the end.
  const std::uint8_t frameRow[] = {0xC9, 0xCD, 0xBB, 0xBA, 0xB3, 0xC4, 0xDB, 0x82, 0x01, 0x00};
  int column = 0;
  for (std::uint8_t byte : frameRow) put(0, column++, byte, 0x07);
  const std::string bytes = frame();
  for (unsigned char c : bytes) EXPECT_LT(c, 0x80);
  terminal_.feed(bytes);
  EXPECT_EQ(terminal_.rowText(0), "+-+||- e?");
  EXPECT_TRUE(terminal_.cell(0, 6).reverse);
}

// The words under the last screen are the program's UTF-8; a terminal
// without it gets them in the screen's stand-ins, never a byte above 7Fh.
TEST(TerminalText, TheProgramsWordsInAsciiWhereTheLocaleHasNoUtf8) {
  OutputTraits ascii;
  ascii.utf8 = false;
  const std::string words = "C:\\\u00c9T\u00c9 holds 12 of 36 files\n\xff";
  EXPECT_EQ(textFor(words, ascii), "C:\\ETE holds 12 of 36 files\n?");
  EXPECT_EQ(textFor(words, OutputTraits{}), words);
}

TEST_F(Screen, LinesThroughTheAlternateCharacterSetWithoutUtf8) {
  // A VT100's line drawing: SO and SI switch to the set that G1 holds.
  traits_.utf8 = false;
  // Pairs as in terminfo's acsc: a VT100 line character, then the byte this terminal wants for it.
  // Here both are the same, so q stands for a horizontal line and x for a vertical one.
  traits_.lineDrawing = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  traits_.enterLineDrawing = "\x0e";
  traits_.leaveLineDrawing = "\x0f";
  // Puts ASCII in G0 and the line set in G1. Without it, SO would switch to a set that holds no
  // lines.
  traits_.enableLineDrawing = "\x1b(B\x1b)0";
  writer_ = FrameWriter(traits_);
  // The letter q has the same byte as the horizontal line in the other set, so it comes out right
  // only if the writer leaves that set before it and enters it again after.
  const std::uint8_t row[] = {0xC9, 0xCD, 0xBB, 'q', 0xB3, 0xC4, 0xC5, 0xB1, 0xF8, 0x82, 0xDB};
  int column = 0;
  for (std::uint8_t byte : row) put(3, column++, byte, 0x70);
  put(4, 0, 0xC4, 0x07);
  const std::string bytes = frame();
  for (unsigned char c : bytes) EXPECT_LT(c, 0x80);
  terminal_.feed(bytes);
  // Double lines become single ones; a letter between lines stays a letter.
  EXPECT_EQ(terminal_.rowText(3), "\u250C\u2500\u2510q\u2502\u2500\u253C\u2592\u00B0e");
  EXPECT_EQ(terminal_.rowText(4), "\u2500");
  EXPECT_TRUE(terminal_.cell(3, 10).reverse);
  // The set is left between frames, so text written later is text again.
  terminal_.feed("xq");
  EXPECT_EQ(terminal_.cell(4, 0).glyph, U'\u2500');
  EXPECT_EQ(terminal_.rowText(24), "");
  // A letter next to a line from an earlier frame: this frame starts in the text set and must send
  // q as a letter.
  put(4, 1, 'q', 0x07);
  terminal_.feed(frame());
  EXPECT_EQ(terminal_.rowText(4), "\u2500q");
}

TEST_F(Screen, WithoutColoursAttributesShowAsOnTheMonochromeAdapter) {
  traits_.colors = 0;
  writer_ = FrameWriter(traits_);
  struct Case {
    std::uint8_t attribute;
    std::uint8_t character;
    char32_t shown;
    bool bold, underline, reverse;
  };
  // Reverse video stands in for a light background, bold for a bright foreground. A full block
  // swaps once more: under 0x07 it is a reversed blank, while under 0x70 the two swaps cancel.
  // 0x78 is reversed but not bold, and 0x00 hides its character, so a blank is expected.
  const Case cases[] = {
      {.attribute = 0x07,
       .character = 'n',
       .shown = U'n',
       .bold = false,
       .underline = false,
       .reverse = false},
      {.attribute = 0x0F,
       .character = 'b',
       .shown = U'b',
       .bold = true,
       .underline = false,
       .reverse = false},
      {.attribute = 0x70,
       .character = 'r',
       .shown = U'r',
       .bold = false,
       .underline = false,
       .reverse = true},
      {.attribute = 0x01,
       .character = 'u',
       .shown = U'u',
       .bold = false,
       .underline = true,
       .reverse = false},
      {.attribute = 0x1F,
       .character = 'w',
       .shown = U'w',
       .bold = true,
       .underline = false,
       .reverse = false},
      {.attribute = 0x00,
       .character = 'x',
       .shown = U' ',
       .bold = false,
       .underline = false,
       .reverse = false},
      {.attribute = 0x07,
       .character = 0xDB,
       .shown = U' ',
       .bold = false,
       .underline = false,
       .reverse = true},
      {.attribute = 0x70,
       .character = 0xDB,
       .shown = U' ',
       .bold = false,
       .underline = false,
       .reverse = false},
      {.attribute = 0x0F,
       .character = 0xDB,
       .shown = U' ',
       .bold = true,
       .underline = false,
       .reverse = true},
      {.attribute = 0x78,
       .character = 'R',
       .shown = U'R',
       .bold = false,
       .underline = false,
       .reverse = true},
  };
  int column = 0;
  for (const Case& c : cases) put(1, column++, c.character, c.attribute);
  const std::string bytes = frame();
  terminal_.feed(bytes);
  column = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.attribute));
    const auto got = terminal_.cell(1, column++);
    if (c.shown == U' ') {
      EXPECT_TRUE(got.glyph == U' ' || got.glyph == 0);
    } else {
      EXPECT_EQ(got.glyph, c.shown);
    }
    EXPECT_EQ(got.bold, c.bold);
    EXPECT_EQ(got.underline, c.underline);
    EXPECT_EQ(got.reverse, c.reverse);
    // The virtual terminal gives -1 for its default colour, so this holds only if no colour was
    // set for the cell.
    EXPECT_EQ(got.foreground, -1);
    EXPECT_EQ(got.background, -1);
  }
}

// Page 0 keeps a P in the same place, which would show if the page number were ignored. The P and
// the 1 differ just by the 4096 bytes between the pages.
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
  // Output the writer knows nothing of. In PC memory nothing changes, so without invalidate() the
  // next frame would be empty and the junk would stay.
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
