/*
 * Checks that text on an emulated machine's screen is read back with the right glyphs, attributes
 * and cursor. The fixture builds a Bios on its machine, changes the screen through interrupt 0x10
 * or by writing video memory and the data area directly, then compares a snapshot from
 * bios->screen(). The final test needs no machine, because it feeds cursor shapes straight to the
 * visibility rule.
 */
#include "pc/bios/text_screen.h"

#include <gtest/gtest.h>

#include "pc/bios/bios.h"
#include "pc/bios/bios_data.h"
#include "pc/bios/scripted_keys.h"
#include "test_support/recording_sound_sink.h"

namespace {

struct TextScreenTest : ::testing::Test {
  pc::VirtualClock clock;
  pc::Machine machine{clock};
  pc::bios::ScriptedKeys keys;
  test_support::RecordingSoundSink sound;

  std::unique_ptr<pc::bios::Bios> powerOn(std::string_view preset) {
    return std::make_unique<pc::bios::Bios>(machine, pc::bios::displayPreset(preset).value(), keys,
                                            sound);
  }
  void call(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0) {
    pc::Registers r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    machine.interrupt(0x10, r);
  }
};

TEST_F(TextScreenTest, ReadsGlyphsAttributesAndCursorOfTheShownPage) {
  for (std::string_view preset : {"vga", "mda"}) {
    SCOPED_TRACE(preset);
    auto bios = powerOn(preset);
    call(0x0200, 0, 0, 0x0000);
    call(0x09C9, 0x0070, 1);  // ╔
    call(0x0200, 0, 0, 0x0001);
    call(0x0900, 0x001F, 1);  // byte 0 shows blank
    // DH holds the row and DL the column, both from 0, so 0x1802 is row 24, column 2.
    call(0x0200, 0, 0, 0x1802);
    call(0x0982, 0x0007, 1);  // é
    const pc::bios::ScreenSnapshot screen = bios->screen().active();
    EXPECT_EQ(screen.rowText(0), "╔" + std::string(79, ' '));
    // The é takes two bytes in UTF-8, so four bytes cover three columns.
    EXPECT_EQ(screen.rowText(24).substr(0, 4), "  é");
    EXPECT_EQ(screen.characters[0][0], 0xC9);
    EXPECT_EQ(screen.attributes[0][0], 0x70);
    EXPECT_EQ(screen.attributes[0][1], 0x1F);
    EXPECT_EQ(screen.attributes[0][2], 0x07);
    // The snapshot counts the cursor from 1, unlike the interrupt: row 24, column 2 comes back as
    // 25 and 3.
    EXPECT_EQ(screen.cursor.row, 25);
    EXPECT_EQ(screen.cursor.column, 3);
    EXPECT_TRUE(screen.cursor.visible);
    EXPECT_EQ(screen.mode, preset == "mda" ? 7 : 3);
  }
}

TEST_F(TextScreenTest, ReadsAnyPageButOnlyTheShownOneHasAVisibleCursor) {
  auto bios = powerOn("vga");
  call(0x0502);
  call(0x0200, 0x0200, 0, 0x0A05);
  call(0x0958, 0x0247, 1);
  EXPECT_EQ(bios->screen().active().page, 2);
  EXPECT_EQ(bios->screen().active().rowText(10).substr(5, 1), "X");
  EXPECT_EQ(bios->screen().active().attributes[10][5], 0x47);
  EXPECT_TRUE(bios->screen().active().cursor.visible);
  EXPECT_EQ(bios->screen().page(0).rowText(10), std::string(80, ' '));
  EXPECT_FALSE(bios->screen().page(0).cursor.visible);
}

TEST_F(TextScreenTest, ANarrowModeLeavesTheRestOfTheRowBlankAndHidesACursorThere) {
  auto bios = powerOn("vga");
  // A 40-column data area: row 1 starts at cell 40, not at cell 80.
  machine.write16(pc::bda::kSegment, pc::bda::kColumns, 40);
  machine.write16(0xB800, 40 * 2, 0x1E41);  // 'A' at row 2, column 1
  machine.write16(0xB800, 41 * 2, 0x1E42);  // what an 80-column reading shows at row 1
  const pc::bios::ScreenSnapshot screen = bios->screen().active();
  EXPECT_EQ(screen.characters[1][0], 'A');
  EXPECT_EQ(screen.attributes[1][0], 0x1E);
  // Column 41 lies past the 40 columns in use, so it must stay blank although video memory holds a
  // 'B' at that cell offset.
  EXPECT_EQ(screen.characters[0][41], ' ');
  EXPECT_EQ(screen.attributes[0][41], 0x07);
  // The low byte is the column: 0x30 is 48, outside a 40-column row.
  machine.write16(pc::bda::kSegment, pc::bda::kCursorPositions, 0x0030);
  EXPECT_FALSE(bios->screen().active().cursor.visible);
}

TEST(TextScreenShape, CursorOffBitAndInvertedLinesHideIt) {
  struct Case {
    std::uint16_t shape;
    bool visible;
  };
  // The high byte is the start line and the low byte the end line. Bit 0x2000 hides the cursor
  // whatever the lines are; otherwise it shows while start <= end, so 0x0707 is visible and 0x0706
  // is not.
  for (const Case& c :
       {Case{0x0607, true}, Case{0x0B0C, true}, Case{0x000F, true}, Case{0x0707, true},
        Case{0x2000, false}, Case{0x2607, false}, Case{0x0706, false}, Case{0x0F00, false}}) {
    EXPECT_EQ(pc::bios::TextScreen::shapeVisible(c.shape), c.visible) << std::hex << c.shape;
  }
}

}  // namespace
