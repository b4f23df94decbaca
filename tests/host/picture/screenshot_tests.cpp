/*
 * Draws text screens on emulated display adapters through INT 10h, turns each into PNG bytes and
 * decodes those again to check single pixels. A test powers on an adapter by name, writes cells
 * with put, sets the cursor with call, then hands the active screen and the look of the same
 * adapter to screenPng. powerOn must come first, since the screen read back belongs to the Bios it
 * builds. Expected colours come from kPalette or from literal RGB values, so they are compared as
 * they stand in the finished picture.
 */
#include <gtest/gtest.h>

#include <memory>

#include "host/picture/font.h"
#include "host/png/screen_picture.h"
#include "pc/bios/bios.h"
#include "pc/bios/scripted_keys.h"
#include "png_reading.h"
#include "test_support/recording_sound_sink.h"

namespace {

using host::picture::kPalette;

// A PC powered on with one adapter, written to through INT 10h as a program
// writes to it, and photographed as --screen FILE.png does.
struct Screenshot : ::testing::Test {
  // The order matters: the machine is built on the clock, and bios, which is given machine, keys
  // and sound, stands last so that it is destroyed before them.
  pc::VirtualClock clock;
  pc::Machine machine{clock};
  pc::bios::ScriptedKeys keys;
  test_support::RecordingSoundSink sound;
  std::unique_ptr<pc::bios::Bios> bios;

  // May be called again within a test: the new Bios is built on the same machine, keys and sound,
  // and the assignment then destroys the previous one.
  void powerOn(std::string_view adapter) {
    bios = std::make_unique<pc::bios::Bios>(machine, pc::bios::displayPreset(adapter).value(), keys,
                                            sound);
  }
  // Each call starts from fresh registers with only AX to DX set; what the interrupt returns in r
  // is dropped.
  void call(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0) {
    pc::Registers r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    machine.interrupt(0x10, r);
  }
  // Function 02h moves the cursor, with the row in DH and the column in DL, so row 3, column 10 is
  // 030Ah. Function 09h then writes the character once, with the attribute in BL and page 0 in BH.
  // It does not advance the cursor, which therefore stays on the cell just written.
  void put(int row, int column, std::uint8_t character, std::uint8_t attribute) {
    call(0x0200, 0, 0, static_cast<std::uint16_t>(row << 8 | column));
    call(static_cast<std::uint16_t>(0x0900 | character), attribute, 1);
  }
};

// The resolution is the cell box times 80 columns and 25 rows: 9 by 14 dots give 720 by 350.
struct Case {
  const char* adapter;
  int width, height;  // the adapter's native resolution
  int cellWidth, cellHeight;
  std::uint8_t attribute;      // what the letter is written in
  // In these cases the low four bits are the foreground and the high four the background: 1Eh is
  // 14 on 1. The high digit stays below 8, which keeps the blink bit clear.
  int foreground, background;  // the palette colours that attribute shows
  std::uint16_t cursorShape;
  int cursorFirst, cursorLast;  // the scan lines the cursor must cover
};

// Compares three boxes dot by dot: a letter, a full block in the bottom right corner, which shows
// that the last column and row lie where they should, and the cursor.
TEST_F(Screenshot, CellsAndCursorScanLinesOfEveryAdapter) {
  const Case cases[] = {
      {.adapter = "mda",
       .width = 720,
       .height = 350,
       .cellWidth = 9,
       .cellHeight = 14,
       .attribute = 0x0F,
       .foreground = 15,
       .background = 0,
       .cursorShape = 0x0B0C,
       .cursorFirst = 11,
       .cursorLast = 12},
      {.adapter = "hercules",
       .width = 720,
       .height = 350,
       .cellWidth = 9,
       .cellHeight = 14,
       .attribute = 0x70,
       .foreground = 0,
       .background = 7,
       .cursorShape = 0x0B0C,
       .cursorFirst = 11,
       .cursorLast = 12},
      {.adapter = "cga",
       .width = 640,
       .height = 200,
       .cellWidth = 8,
       .cellHeight = 8,
       .attribute = 0x1E,
       .foreground = 14,
       .background = 1,
       .cursorShape = 0x0607,
       .cursorFirst = 6,
       .cursorLast = 7},
      {.adapter = "ega",
       .width = 640,
       .height = 350,
       .cellWidth = 8,
       .cellHeight = 14,
       .attribute = 0x4F,
       .foreground = 15,
       .background = 4,
       .cursorShape = 0x0607,
       .cursorFirst = 6,
       .cursorLast = 7},
      {.adapter = "ega-mono",
       .width = 640,
       .height = 350,
       .cellWidth = 8,
       .cellHeight = 14,
       .attribute = 0x07,
       .foreground = 7,
       .background = 0,
       .cursorShape = 0x0B0C,
       .cursorFirst = 11,
       .cursorLast = 12},
      {.adapter = "ega-std",
       .width = 640,
       .height = 350,
       .cellWidth = 8,
       .cellHeight = 14,
       .attribute = 0x2A,
       .foreground = 10,
       .background = 2,
       .cursorShape = 0x0307,
       .cursorFirst = 3,
       .cursorLast = 7},
      {.adapter = "vga",
       .width = 720,
       .height = 400,
       .cellWidth = 9,
       .cellHeight = 16,
       .attribute = 0x6E,
       .foreground = 14,
       .background = 6,
       .cursorShape = 0x0607,
       .cursorFirst = 14,
       .cursorLast = 15},
      {.adapter = "vga-mono",
       .width = 720,
       .height = 400,
       .cellWidth = 9,
       .cellHeight = 16,
       .attribute = 0x0F,
       .foreground = 15,
       .background = 0,
       .cursorShape = 0x0B0C,
       .cursorFirst = 11,
       .cursorLast = 12},
      {.adapter = "mcga",
       .width = 640,
       .height = 400,
       .cellWidth = 8,
       .cellHeight = 16,
       .attribute = 0x3F,
       .foreground = 15,
       .background = 3,
       .cursorShape = 0x0307,
       .cursorFirst = 7,
       .cursorLast = 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter);
    powerOn(c.adapter);
    put(3, 10, 'A', c.attribute);
    put(24, 79, 0xDB, c.attribute);  // █ fills the last box, all its dots
    call(0x0100, 0, c.cursorShape);
    // The last put left the cursor on the block, where a cursor in the foreground colour would not
    // stand out.
    call(0x0200, 0, 0, 0x0C28);  // row 12, column 40, a blank 07h cell
    const std::string png = host::png::screenPng(bios->screen().active(),
                                                 host::picture::adapterLook(c.adapter).value(), {});
    const picture_test::DecodedPng picture = picture_test::decodePng(png);
    // These stop the test on a wrong size, because at() indexes the pixels unchecked and a failed
    // decode gives an empty picture.
    ASSERT_EQ(picture.width, c.width);
    ASSERT_EQ(picture.height, c.height);

    const host::picture::Font& font = host::picture::fontOfHeight(c.cellHeight);
    for (int line = 0; line < c.cellHeight; ++line) {
      for (int dot = 0; dot < c.cellWidth; ++dot) {
        // Bit 7 of a font row is the leftmost dot, so dot 0 shifts by 7 and dot 7 by 0. A 9-dot
        // box has a dot 8 with no bit of its own, expected in the background for a letter; testing
        // dot < 8 first keeps the shift from going negative.
        const bool set = dot < 8 && (font.row('A', line) >> (7 - dot) & 1) != 0;
        ASSERT_EQ(picture.at(10 * c.cellWidth + dot, 3 * c.cellHeight + line),
                  kPalette[set ? c.foreground : c.background])
            << "A at line " << line << " dot " << dot;
        // With a 9 by 14 box this covers x 711 to 719 and y 336 to 349, the very corner of the 720
        // by 350 picture.
        ASSERT_EQ(picture.at(79 * c.cellWidth + dot, 24 * c.cellHeight + line),
                  kPalette[c.foreground])
            << "block at line " << line << " dot " << dot;
      }
    }
    // The cursor takes the foreground of its normal-intensity cell.
    for (int line = 0; line < c.cellHeight; ++line) {
      const bool covered = line >= c.cursorFirst && line <= c.cursorLast;
      for (int dot = 0; dot < c.cellWidth; ++dot) {
        ASSERT_EQ(picture.at(40 * c.cellWidth + dot, 12 * c.cellHeight + line),
                  kPalette[covered ? 7 : 0])
            << "cursor at line " << line << " dot " << dot;
      }
    }
  }
}

// Draws one screen twice, in the hidden blink phase and in the default style, so the missing
// letter of the first is set against the second.
TEST_F(Screenshot, HiddenCursorAndHiddenBlinkPhase) {
  powerOn("vga");
  put(0, 0, 'X', 0x9F);     // blinking white on blue, under the cursor
  call(0x0100, 0, 0x2607);  // which is switched off, so no line of it shows
  host::picture::PictureStyle style;
  style.blink = host::picture::BlinkPhase::Hidden;
  const auto look = host::picture::adapterLook("vga").value();
  const picture_test::DecodedPng hidden =
      picture_test::decodePng(host::png::screenPng(bios->screen().active(), look, style));
  const picture_test::DecodedPng shown =
      picture_test::decodePng(host::png::screenPng(bios->screen().active(), look, {}));
  ASSERT_EQ(hidden.width, 720);
  bool letterShown = false;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 9; ++x) {
      EXPECT_EQ(hidden.at(x, y), kPalette[1]);
      letterShown = letterShown || shown.at(x, y) == kPalette[15];
    }
  }
  // Without this the test would also pass if the letter were never drawn at all.
  EXPECT_TRUE(letterShown);
}

// Normal and intense text, and the black around them, as each monitor
// showed them; a colour screen keeps its colours whatever the phosphor.
TEST_F(Screenshot, PhosphorColoursMonochromeScreensOnly) {
  using host::picture::Phosphor;
  using host::picture::Rgb;
  struct PhosphorCase {
    const char* adapter;
    Phosphor phosphor;
    Rgb normal, intense;
  };
  const PhosphorCase cases[] = {
      {"mda", Phosphor::White, {0xAA, 0xAA, 0xAA}, {0xFF, 0xFF, 0xFF}},
      {"mda", Phosphor::Green, {0x00, 0xAA, 0x3C}, {0x33, 0xFF, 0x66}},
      {"hercules", Phosphor::Amber, {0xAA, 0x6E, 0x00}, {0xFF, 0xA8, 0x00}},
      {"vga-mono", Phosphor::Green, {0x00, 0xAA, 0x3C}, {0x33, 0xFF, 0x66}},
      {"vga", Phosphor::Green, {0xAA, 0xAA, 0xAA}, {0xFF, 0xFF, 0xFF}},
      {"cga", Phosphor::Amber, {0xAA, 0xAA, 0xAA}, {0xFF, 0xFF, 0xFF}},
  };
  for (const PhosphorCase& c : cases) {
    SCOPED_TRACE(c.adapter);
    powerOn(c.adapter);
    // Full blocks colour their whole box, so one dot from each is enough to tell its colour.
    put(0, 0, 0xDB, 0x07);
    put(0, 1, 0xDB, 0x0F);
    // 20h in the start byte switches the cursor off; put left it on column 1, one of the cells
    // sampled below.
    call(0x0100, 0, 0x2000);  // no cursor
    host::picture::PictureStyle style;
    style.phosphor = c.phosphor;
    const auto look = host::picture::adapterLook(c.adapter).value();
    const picture_test::DecodedPng picture =
        picture_test::decodePng(host::png::screenPng(bios->screen().active(), look, style));
    EXPECT_EQ(picture.at(2, 2), c.normal);
    EXPECT_EQ(picture.at(look.cellWidth + 2, 2), c.intense);
    // The third cell was never written. On a 9-dot box the three samples lie at x 2, 11 and 20.
    EXPECT_EQ(picture.at(2 * look.cellWidth + 2, 2), (Rgb{0, 0, 0}));
  }
}

}  // namespace
