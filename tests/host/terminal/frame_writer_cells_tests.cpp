// What a cell of the PC's screen becomes on each kind of terminal: every
// glyph and colour, the monochrome adapter's attributes, and the stand-ins
// where the terminal has fewer colours, no colours or no UTF-8.

#include "host/terminal/frame_writer.h"
#include "host/terminal/glyphs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "screen_fixture.h"

namespace host::terminal {
namespace {

TEST_F(Screen, EveryGlyphAndColourReachesTheTerminal) {
  for (int i = 0; i < 2000; ++i) {
    // The character alone repeats after 256 cells, and 256 times 7 is again a multiple of 256, so
    // without the row term a character would keep one attribute throughout. With it, character 0
    // gets attribute 0 in cell 0 and attribute 3 in cell 256, which is on row 3.
    put(i / 80, i % 80, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 7 + i / 80));
  }
  terminal_.feed(frame());
  for (int i = 0; i < 2000; ++i) {
    const auto attribute = static_cast<std::uint8_t>(i * 7 + i / 80);
    // The low three bits pick the colour and bit 3 adds 8 for bright: 4Fh gives 7 + 8 = 15 on
    // kAnsiOf[4], which is 1. Bit 7 plays no part in the background expected below.
    const int foreground = kAnsiOf[attribute & 7] + (attribute & 8);
    SCOPED_TRACE(i);
    const auto character = static_cast<std::uint8_t>(i);
    // The full block is a blank in swapped colours.
    const bool block = character == 0xDB;
    expectCell(i / 80, i % 80, block ? ' ' : character, foreground, kAnsiOf[(attribute >> 4) & 7]);
    // Compared for every cell, so a reverse left on after a full block fails at its neighbour. The
    // block's own colours are expected unswapped, since reverse does the swapping.
    EXPECT_EQ(terminal_.cell(i / 80, i % 80).reverse, block);
  }
  // Nothing outside the 80x25 screen.
  EXPECT_EQ(terminal_.rowText(25), "");
  // Columns count from 0, so this is the first one past the right edge.
  EXPECT_EQ(terminal_.cell(3, 80).glyph, 0u);
}

TEST_F(Screen, MonochromeAttributes) {
  textMode(7);
  cursor(0, 0, 0x0C0D);
  struct Case {
    std::uint8_t attribute;
    int foreground, background;
    bool underline;
  };
  // The blue bits alone mean underline (01h, and bright in 09h), 70h, 78h and F0h all show as
  // plain reverse, and 00h and 88h show nothing. Other backgrounds are dropped: 17h, white on blue
  // in a colour mode, is ordinary text here.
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
  // The cases lie side by side in table order, so the second pass has to start from column 0 again
  // to meet the same cells.
  column = 0;
  for (const Case& c : cases) {
    // As an int the attribute prints as a number; a std::uint8_t would print as a character.
    SCOPED_TRACE(int(c.attribute));
    expectCell(5, column++, 'M', c.foreground, c.background, c.underline);
  }
}

TEST_F(Screen, EightColourTerminalShowsBrightAsBold) {
  traits_.colors = 8;
  // The traits are handed over on construction, so they are changed first and the writer is built
  // again.
  writer_ = FrameWriter(traits_);
  put(0, 0, 'B', 0x0E);
  put(0, 1, 'n', 0x06);
  put(0, 2, 'B', 0x1F);
  terminal_.feed(frame());
  // 0Eh is colour 6 with the bright bit, which would be 3 + 8 = 11 with sixteen colours. With
  // eight it stays 3, and bold alone tells it from the 06h beside it.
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
  const std::uint8_t frameRow[] = {0xC9, 0xCD, 0xBB, 0xBA, 0xB3, 0xC4, 0xDB, 0x82, 0x01, 0x00};
  int column = 0;
  for (std::uint8_t byte : frameRow) put(0, column++, byte, 0x07);
  const std::string bytes = frame();
  // The loop variable is unsigned because, where char is signed, a byte above 7Fh would be
  // negative and pass the comparison.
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
  // Each accented letter is two bytes of UTF-8 but gives one E. The last byte, FFh, is not valid
  // in UTF-8 and gives a question mark, while the line feed is kept.
  EXPECT_EQ(textFor(words, ascii), "C:\\ETE holds 12 of 36 files\n?");
  EXPECT_EQ(textFor(words, OutputTraits{}), words);
}

TEST_F(Screen, LinesThroughTheAlternateCharacterSetWithoutUtf8) {
  // A VT100's line drawing: SO and SI switch to the set that G1 holds.
  traits_.utf8 = false;
  traits_.lineDrawing = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  traits_.enterLineDrawing = "\x0e";
  traits_.leaveLineDrawing = "\x0f";
  // ESC ( B puts ASCII in G0 and ESC ) 0 the line drawing set in G1; without this, SO would have
  // no line set to switch to.
  traits_.enableLineDrawing = "\x1b(B\x1b)0";
  writer_ = FrameWriter(traits_);
  // The letter q is also the code of the horizontal line in the drawing set, so the writer must
  // leave the set for it and enter it again for the next cell. The accented letter has no place in
  // that set and falls back to e.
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
  // Just this cell differs from the last frame, so the letter is sent with no line before it. Had
  // the earlier frame left the drawing set on, it would appear as a second line.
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
  // The full block turns the cell's reverse around: 07h gives a reversed blank, but 70h is
  // reversed already, so the two cancel to a plain one. Bright becomes bold except on reverse
  // (78h), and 00h hides its character.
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
    // A blank may be skipped after the terminal is cleared, which leaves glyph 0 in the cell, or
    // be written as a space; both look the same.
    if (c.shown == U' ') {
      EXPECT_TRUE(got.glyph == U' ' || got.glyph == 0);
    } else {
      EXPECT_EQ(got.glyph, c.shown);
    }
    EXPECT_EQ(got.bold, c.bold);
    EXPECT_EQ(got.underline, c.underline);
    EXPECT_EQ(got.reverse, c.reverse);
    // A colour of -1 means none was set, and that must hold even for 1Fh, whose attribute names a
    // blue background.
    EXPECT_EQ(got.foreground, -1);
    EXPECT_EQ(got.background, -1);
  }
}

}  // namespace
}  // namespace host::terminal
