/*
 * Checks the video services of interrupt 0x10, the adapter status ports and the table of display
 * presets. A test starts an adapter by preset, issues calls with chosen registers, and compares
 * the returned registers, the data area and the cells in video memory. The helpers share one
 * machine whose memory outlives a restart of the adapter, so a test can dirty memory first or
 * switch presets midway.
 */
#include "pc/bios/video_bios.h"

#include <gtest/gtest.h>

#include "pc/bios/status_ports.h"
#include "pc/bios_data_area.h"

namespace {

namespace bda = pc::bda;

struct VideoBiosTest : ::testing::Test {
  pc::VirtualClock clock;
  pc::Machine machine{clock};

  // A second start builds the new adapter before the assignment destroys the old one, and installs
  // it only after that.
  void start(const pc::bios::DisplayConfig& config) {
    video = std::make_unique<pc::bios::VideoBios>(machine, config);
    video->install();
  }
  void start(std::string_view preset) { start(pc::bios::displayPreset(preset).value()); }

  pc::Registers call(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
                     std::uint16_t dx = 0) {
    pc::Registers r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    machine.interrupt(0x10, r);
    return r;
  }
  // A page shows 80 * 25 * 2 = 4000 bytes but takes up 4096, so pages are stepped by 4096. Page 2,
  // row 1, column 78 is at 8192 + 160 + 156 = 8508. The segment is fixed at 0xB800, which suits
  // only the colour presets.
  std::uint16_t cell(int page, int row, int column) {
    return machine.read16(0xB800, static_cast<std::uint16_t>(page * 4096 + row * 160 + column * 2));
  }
  void put(int page, int row, int column, std::uint16_t value) {
    machine.write16(0xB800, static_cast<std::uint16_t>(page * 4096 + row * 160 + column * 2),
                    value);
  }

  // Declared after the machine it refers to, so it is destroyed first.
  std::unique_ptr<pc::bios::VideoBios> video;
};

TEST_F(VideoBiosTest, PowerOnStateOfTheDataAreaFollowsTheAdapter) {
  struct Case {
    std::string_view preset;
    std::uint16_t crtc, segment, shape;
    std::uint8_t mode;
  };
  for (const Case& c :
       {Case{"mda", 0x3B4, 0xB000, 0x0B0C, 7}, Case{"vga", 0x3D4, 0xB800, 0x0607, 3},
        Case{"ega-mono", 0x3B4, 0xB000, 0x0B0C, 7}, Case{"cga", 0x3D4, 0xB800, 0x0607, 3}}) {
    SCOPED_TRACE(c.preset);
    // Dirties the last word of page 1 and of page 7 before power-on, so the blank cells expected
    // below must come from the start itself. Both words lie past the 4000 visible bytes of their
    // page.
    machine.write16(c.segment, 0x1FFE, 0x1234);
    machine.write16(c.segment, 0x7FFE, 0x1234);
    start(c.preset);
    EXPECT_EQ(machine.read16(bda::kSegment, bda::kCrtcPort), c.crtc);
    EXPECT_EQ(machine.read8(bda::kSegment, bda::kVideoMode), c.mode);
    EXPECT_EQ(machine.read16(bda::kSegment, bda::kColumns), 80);
    EXPECT_EQ(machine.read16(bda::kSegment, bda::kPageSize), 4096);
    EXPECT_EQ(machine.read8(bda::kSegment, bda::kRowsMinusOne), 24);
    EXPECT_EQ(machine.read16(bda::kSegment, bda::kCursorShape), c.shape);
    EXPECT_EQ(machine.read16(c.segment, 0x1FFE), 0x0720) << "pages start blank";
    EXPECT_EQ(machine.read16(c.segment, 0x7FFE), 0x0720) << "all eight of them";
    const pc::Registers mode = call(0x0F00);
    EXPECT_EQ(mode.al(), c.mode);
    EXPECT_EQ(mode.ah(), 80);
    EXPECT_EQ(mode.bh(), 0);
  }
}

TEST_F(VideoBiosTest, EachPageKeepsItsOwnCursorAndTheActivePageIsRecorded) {
  start("vga");
  call(0x0200, 0x0000, 0, 0x0C22);
  call(0x0200, 0x0300, 0, 0x1805);
  // The shape is one setting for all pages, while positions are kept per page: page 3 reports this
  // 0x2000 below.
  call(0x0100, 0, 0x2000);
  EXPECT_EQ(call(0x0300, 0x0000).dx, 0x0C22);
  const pc::Registers page3 = call(0x0300, 0x0300);
  EXPECT_EQ(page3.dx, 0x1805);
  EXPECT_EQ(page3.cx, 0x2000);
  // Positions are two-byte words, one per page, so page 3 is at offset 6.
  EXPECT_EQ(machine.read16(bda::kSegment, bda::kCursorPositions + 6), 0x1805);

  call(0x0503);
  EXPECT_EQ(machine.read8(bda::kSegment, bda::kActivePage), 3);
  EXPECT_EQ(machine.read16(bda::kSegment, bda::kPageStart), 3 * 4096);
  EXPECT_EQ(call(0x0F00).bh(), 3);
  call(0x0508);  // no such page
  EXPECT_EQ(machine.read8(bda::kSegment, bda::kActivePage), 3);
}

TEST_F(VideoBiosTest, WriteCharacterRepeatsAtTheCursorWithoutMovingIt) {
  start("vga");
  call(0x0200, 0x0200, 0, 0x014E);  // page 2, row 1, column 78
  // CX asks for three copies: columns 78 and 79, then column 0 of the next row.
  call(0x0941, 0x0270, 3);
  EXPECT_EQ(cell(2, 1, 78), 0x7041);
  EXPECT_EQ(cell(2, 1, 79), 0x7041);
  EXPECT_EQ(cell(2, 2, 0), 0x7041);
  EXPECT_EQ(cell(2, 2, 1), 0x0720);
  EXPECT_EQ(cell(0, 1, 78), 0x0720) << "only the page asked for";
  EXPECT_EQ(call(0x0300, 0x0200).dx, 0x014E);

  call(0x0200, 0x0200, 0, 0x184F);  // the page's last cell
  // Only one cell is left on the page. Without a stop, 500 copies would cross the 48 spare cells
  // and run into page 3.
  call(0x095A, 0x021F, 500);
  EXPECT_EQ(cell(2, 24, 79), 0x1F5A);
  EXPECT_EQ(cell(3, 0, 0), 0x0720) << "the run ends with the page";
}

TEST_F(VideoBiosTest, ScrollMovesTheWindowOfTheActivePageAndBlanksWhatIsLeft) {
  start("vga");
  call(0x0501);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      // Each row gets its own letter, row 0 'A' to row 24 'Y', so a cell tells which row it came
      // from.
      put(1, row, column, static_cast<std::uint16_t>(0x0700 | ('A' + row)));
    }
  }
  call(0x0602, 0x1E00, 0x0305, 0x0709);  // rows 3-7, columns 5-9, two lines
  struct Case {
    int row, column;
    std::uint16_t value;
  };
  // Two lines up, rows 5 to 7 ('F' to 'H') land on rows 3 to 5, and rows 6 and 7 take the fill
  // attribute 0x1E. The last four cases sit just outside each edge and must keep their letters.
  for (const Case& c : {Case{3, 5, 0x0700 | 'F'}, Case{5, 9, 0x0700 | 'H'}, Case{6, 5, 0x1E20},
                        Case{7, 9, 0x1E20}, Case{3, 4, 0x0700 | 'D'}, Case{3, 10, 0x0700 | 'D'},
                        Case{8, 5, 0x0700 | 'I'}, Case{2, 5, 0x0700 | 'C'}}) {
    EXPECT_EQ(cell(1, c.row, c.column), c.value) << c.row << "," << c.column;
  }
  EXPECT_EQ(cell(0, 6, 5), 0x0720) << "page 0 is not shown";

  // A line count of 0 clears the window. The corner 0xFFFF has to be cut to row 24, column 79, or
  // the fill would reach page 2.
  call(0x0600, 0x7000, 0x0000, 0xFFFF);  // all of it, the corner past the screen
  EXPECT_EQ(cell(1, 0, 0), 0x7020);
  EXPECT_EQ(cell(1, 24, 79), 0x7020);
  EXPECT_EQ(cell(2, 0, 0), 0x0720);
}

TEST_F(VideoBiosTest, AdapterQueriesAnswerAsConfiguredAndLeaveRegistersOtherwise) {
  start("vga");
  pc::Registers combination = call(0x1A00);
  EXPECT_EQ(combination.al(), 0x1A);
  EXPECT_EQ(combination.bl(), 0x08);
  pc::Registers ega = call(0x1200, 0x0010);
  EXPECT_EQ(ega.bh(), 0);
  EXPECT_EQ(ega.bl(), 3);
  EXPECT_EQ(ega.cl(), 0x09);

  start("cga");
  // An adapter without this call leaves AL at 0, not 0x1A, which is how a program tells that BX
  // holds no answer.
  EXPECT_EQ(call(0x1A00, 0x1234).ax, 0x1A00);
  EXPECT_EQ(call(0x1A00, 0x1234).bx, 0x1234);
  EXPECT_EQ(call(0x1200, 0x0010, 0x5555).bx, 0x0010);
  EXPECT_EQ(call(0x1200, 0x0010, 0x5555).cx, 0x5555);
}

TEST_F(VideoBiosTest, TeletypeWritesAdvancesAndScrollsAtTheBottom) {
  start("vga");
  call(0x0200, 0, 0, 0x184E);
  call(0x0E41);
  call(0x0E42);  // column 80: wraps and scrolls
  // Both letters were written on row 24; the scroll carried them up to row 23.
  EXPECT_EQ(cell(0, 23, 78), 0x0741);
  EXPECT_EQ(cell(0, 23, 79), 0x0742);
  EXPECT_EQ(call(0x0300).dx, 0x1800);
  // At column 0 a backspace has nowhere to go and a carriage return changes nothing, so 'C' lands
  // in the first cell.
  call(0x0E08);
  call(0x0E0D);
  call(0x0E43);
  EXPECT_EQ(cell(0, 24, 0), 0x0743);
  EXPECT_EQ(call(0x0300).dx, 0x1801);
}

TEST(StatusPorts, RetraceBitsChangeAtEveryReadAndAbsentPortsReadOpenBus) {
  struct Case {
    std::string_view preset;
    std::uint8_t colourFirst, colourSecond;
    std::uint8_t monoBit7First, monoBit7Second;
  };
  // 0xFF marks a colour port that is absent. The mono columns hold bit 7 alone, which changes
  // between reads on the hercules preset and stays 0 on the other two.
  for (const Case& c : {Case{"cga", 0x09, 0x00, 0, 0}, Case{"mda", 0xFF, 0xFF, 0, 0},
                        Case{"hercules", 0xFF, 0xFF, 0x80, 0}}) {
    SCOPED_TRACE(c.preset);
    pc::VirtualClock clock;
    pc::Machine machine(clock);
    pc::bios::StatusPorts ports(machine, pc::bios::displayPreset(c.preset).value());
    ports.install();
    EXPECT_EQ(machine.in8(0x3DA), c.colourFirst);
    EXPECT_EQ(machine.in8(0x3DA), c.colourSecond);
    EXPECT_EQ(machine.in8(0x3BA) & 0x80, c.monoBit7First);
    // Interrupts go off between the two mono reads, so exactly one of them counts as made with
    // interrupts off.
    machine.cli();
    EXPECT_EQ(machine.in8(0x3BA) & 0x80, c.monoBit7Second);
    machine.sti();
    EXPECT_EQ(ports.mono().total, 2u);
    EXPECT_EQ(ports.mono().withInterruptsOff, 1u);
    // Reads of an absent port are not counted.
    EXPECT_EQ(ports.colour().total, c.colourFirst == 0xFF ? 0u : 2u);
  }
}

TEST(DisplayPresets, EveryListedNameHasAConfigurationAndOthersHaveNone) {
  // The count is pinned, so adding or removing a preset means changing it here.
  EXPECT_EQ(pc::bios::displayPresetNames().size(), 9u);
  for (std::string_view name : pc::bios::displayPresetNames()) {
    EXPECT_TRUE(pc::bios::displayPreset(name).has_value()) << name;
  }
  // Names match by exact case.
  EXPECT_FALSE(pc::bios::displayPreset("VGA").has_value());
  EXPECT_FALSE(pc::bios::displayPreset("svga").has_value());
}

}  // namespace
