/*
 * Checks how Video identifies the display adapter and how its cell routines read, write, fill and
 * move character cells in video memory. Detection stores a type, a video segment and a status
 * port, and callers hand the segment and port back to the cell routines. A nonzero port makes
 * those routines wait for the retrace at each cell; zero means no waiting and no change to the
 * interrupt flag. Offsets are passed by reference and come back advanced, so calls can be chained
 * along a row.
 */
#include "screen/video.h"

#include <gtest/gtest.h>

#include "test_support/pc_fixture.h"

namespace {

using pc::bios::DisplayCombination;
using pc::bios::DisplayConfig;
using pc::bios::EgaInformation;
using screen::MoveDirection;
using screen::Video;
using test_support::InterruptCounter;
using test_support::Pc;

DisplayConfig preset(std::string_view name) {
  return pc::bios::displayPreset(name).value();
}

// Builds configurations the presets lack. An empty optional means the BIOS gives no answer to that
// question.
DisplayConfig custom(std::uint8_t controller, std::optional<DisplayCombination> combination,
                     std::optional<EgaInformation> ega, bool herculesSync = false) {
  DisplayConfig config;
  config.controllerByte = controller;
  // Controller byte B4h means monochrome, so the mode and the retrace behaviour follow from it and
  // cannot contradict it.
  config.mode = controller == 0xB4 ? 7 : 3;
  config.combination = combination;
  config.egaInformation = ega;
  config.colourRetraceToggles = controller != 0xB4;
  config.monoSyncToggles = herculesSync;
  return config;
}

TEST(DetectDisplay, EveryTypeCodeFromItsConfiguration) {
  struct Case {
    const char* name;
    DisplayConfig config;
    std::int16_t type;
    // The port is nonzero only for type 3, the one type that needs retrace waits. Types 1, 2, 4
    // and 6 use segment B000h and the others B800h.
    std::uint16_t segment, statusPort;
  };
  // Combination codes 07h and 08h settle the type without EGA information: 08h on B4h gives 6 and
  // 07h on D4h gives 11. Another code with no EGA answer ends as 8 for 0Bh or 9 for 02h. With no
  // usable answer at all, the controller byte decides between 1 and 3.
  const Case cases[] = {
      {.name = "mda", .config = preset("mda"), .type = 1, .segment = 0xB000, .statusPort = 0},
      {.name = "hercules",
       .config = preset("hercules"),
       .type = 2,
       .segment = 0xB000,
       .statusPort = 0},
      {.name = "cga", .config = preset("cga"), .type = 3, .segment = 0xB800, .statusPort = 0x3DA},
      {.name = "ega-mono",
       .config = preset("ega-mono"),
       .type = 4,
       .segment = 0xB000,
       .statusPort = 0},
      {.name = "ega", .config = preset("ega"), .type = 5, .segment = 0xB800, .statusPort = 0},
      {.name = "vga-mono",
       .config = preset("vga-mono"),
       .type = 6,
       .segment = 0xB000,
       .statusPort = 0},
      {.name = "vga code 08h on B4h",
       .config = custom(0xB4, DisplayCombination{0x08, 0}, std::nullopt),
       .type = 6,
       .segment = 0xB000,
       .statusPort = 0},
      {.name = "vga", .config = preset("vga"), .type = 7, .segment = 0xB800, .statusPort = 0},
      {.name = "mcga mono",
       .config = custom(0xD4, DisplayCombination{0x0B, 0}, std::nullopt),
       .type = 8,
       .segment = 0xB800,
       .statusPort = 0},
      {.name = "mcga", .config = preset("mcga"), .type = 9, .segment = 0xB800, .statusPort = 0},
      {.name = "ega-std",
       .config = preset("ega-std"),
       .type = 10,
       .segment = 0xB800,
       .statusPort = 0},
      {.name = "ega std colour switch 6",
       .config = custom(0xD4, std::nullopt, EgaInformation{0, 3, 0, 6}),
       .type = 10,
       .segment = 0xB800,
       .statusPort = 0},
      {.name = "vga code 07h on D4h",
       .config = custom(0xD4, DisplayCombination{0x07, 0}, std::nullopt),
       .type = 11,
       .segment = 0xB800,
       .statusPort = 0},
      // Switch settings 7 with the monochrome flag: no EGA answer counts.
      {.name = "ega switch 7 mono flag on D4h",
       .config = custom(0xD4, std::nullopt, EgaInformation{1, 3, 0, 7}),
       .type = 3,
       .segment = 0xB800,
       .statusPort = 0x3DA},
      {.name = "ega switch 7 mono flag on B4h",
       .config = custom(0xB4, std::nullopt, EgaInformation{1, 3, 0, 7}),
       .type = 1,
       .segment = 0xB000,
       .statusPort = 0},
      // A combination code other than 07h and 08h goes on to the EGA question.
      {.name = "ega colour code 04h",
       .config = custom(0xD4, DisplayCombination{0x04, 0}, EgaInformation{0, 3, 0, 9}),
       .type = 5,
       .segment = 0xB800,
       .statusPort = 0},
      {.name = "combination present but no EGA",
       .config = custom(0xD4, DisplayCombination{0x02, 0}, std::nullopt),
       .type = 9,
       .segment = 0xB800,
       .statusPort = 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pc pc(c.config);
    Video video(pc.machine);
    EXPECT_EQ(video.DetectDisplay(), c.type);
    // The returned type and the stored state are checked separately, since the cell routines are
    // later fed from the state.
    EXPECT_EQ(video.state().DisplayType, c.type);
    EXPECT_EQ(video.state().VideoSegment, c.segment);
    EXPECT_EQ(video.state().StatusPort, c.statusPort);
  }
}

TEST(DetectDisplay, MonochromeSyncTestDecidesBeforeAnyBiosCall) {
  struct Case {
    const char* preset;
    std::uint64_t monoReads;
    int biosCalls;
  };
  // A hercules port shows a change on the second read, which settles the type with no BIOS call. A
  // port that never changes costs 32769 reads, one more than 32768, before the BIOS is asked: once
  // if the first answer is enough, as for vga-mono, and twice for mda. On vga the monochrome port
  // is not read at all.
  for (const Case& c : {Case{"hercules", 2, 0}, Case{"vga-mono", 32769, 1}, Case{"mda", 32769, 2},
                        Case{"vga", 0, 1}}) {
    SCOPED_TRACE(c.preset);
    Pc pc(c.preset);
    InterruptCounter bios(0x10);
    // Attached after the Pc is built, so interrupts raised during its setup are not counted.
    pc.machine.addObserver(bios);
    pc.bios.statusPorts().resetCounts();
    Video video(pc.machine);
    video.DetectDisplay();
    EXPECT_EQ(pc.bios.statusPorts().mono().total, c.monoReads);
    EXPECT_EQ(bios.count, c.biosCalls);
    // The counter is destroyed before pc, so it has to be detached while both still exist.
    pc.machine.removeObserver(bios);
  }
}

TEST(DetectDisplay, SecondCallReturnsTheStoredTypeWithoutAsking) {
  Pc pc("mda");
  Video video(pc.machine);
  EXPECT_EQ(video.DetectDisplay(), 1);
  InterruptCounter bios(0x10);
  pc.machine.addObserver(bios);
  pc.bios.statusPorts().resetCounts();
  // 0040:0063 holds the display controller's port address. With D4h there, a fresh detection would
  // see a colour adapter and could not answer 1 again.
  pc.machine.write8(0x40, 0x63, 0xD4);  // a later change goes unnoticed
  EXPECT_EQ(video.DetectDisplay(), 1);
  EXPECT_EQ(bios.count, 0);
  EXPECT_EQ(pc.bios.statusPorts().mono().total, 0u);
  EXPECT_EQ(video.state().VideoSegment, 0xB000);
  pc.machine.removeObserver(bios);
}

// Each routine once, as the field editor uses them, with the cells it touches.
struct Access {
  const char* name;
  // The number of retrace waits expected on a display with a status port.
  int cells;
  std::function<void(Video&, std::uint16_t port)> run;
};

// Every lambda has its own offset variables, because the routines take them by reference and
// change them. MoveCells both reads and writes each cell but is listed with 5, so a moved cell may
// cost one wait, not two.
std::vector<Access> accesses() {
  return {
      {"ReadCellByte", 1,
       [](Video& v, std::uint16_t p) {
         // An odd offset addresses an attribute byte, here that of the first cell.
         std::uint16_t o = 1;
         v.ReadCellByte(p, 0xB800, o);
       }},
      {"ReadCell", 1,
       [](Video& v, std::uint16_t p) {
         std::uint16_t o = 0;
         v.ReadCell(p, 0xB800, o);
       }},
      {"WriteCellByte", 1,
       [](Video& v, std::uint16_t p) {
         std::uint16_t o = 3;
         v.WriteCellByte(p, 0xB800, o, 0x1F);
       }},
      {"WriteCell", 1,
       [](Video& v, std::uint16_t p) {
         std::uint16_t o = 0;
         v.WriteCell(p, 0xB800, o, 0x7041);
       }},
      {"FillCells", 7,
       [](Video& v, std::uint16_t p) {
         std::uint16_t o = 0;
         v.FillCells(p, 0xB800, o, 0x7020, 7);
       }},
      {"MoveCells", 5,
       [](Video& v, std::uint16_t p) {
         // Moving backward, the source runs from 20 down to 12 and the destination from 22 down to
         // 14.
         std::uint16_t s = 20, d = 22;
         v.MoveCells(p, 0xB800, s, d, 5, MoveDirection::Backward);
       }},
  };
}

TEST(CellAccess, OneRetraceWaitPerCellOnTheColourGraphicsAdapterOnly) {
  for (std::string_view name : {"cga", "vga", "ega", "mcga"}) {
    for (const Access& access : accesses()) {
      SCOPED_TRACE(std::string(name) + " " + access.name);
      Pc pc(name);
      Video video(pc.machine);
      video.DetectDisplay();
      pc.bios.statusPorts().resetCounts();
      const bool waits = name == "cga";
      // Interrupts are turned off beforehand so that a routine enabling them without need would
      // show in the check below.
      if (!waits) pc.machine.cli();  // without a status port the flag is not touched
      // The port from detection is what switches the waiting on: 3DAh on cga, 0 on the other
      // three.
      access.run(video, video.state().StatusPort);
      const pc::bios::StatusReads& reads = pc.bios.statusPorts().colour();
      if (waits) {
        // Each wait: reads with interrupts on until the retrace is over, then
        // exactly one with them off that sees the next retrace begin.
        EXPECT_EQ(reads.withInterruptsOff, static_cast<std::uint64_t>(access.cells));
        // Each cell needs at least two reads, one with interrupts on and one with them off.
        EXPECT_GE(reads.total, 2u * access.cells);
        EXPECT_TRUE(pc.machine.interruptsEnabled());
      } else {
        EXPECT_EQ(reads.total, 0u);
        EXPECT_FALSE(pc.machine.interruptsEnabled());
      }
    }
  }
}

struct CellTest : ::testing::Test {
  // Must be declared before video, which is built on its machine.
  Pc pc{"vga"};
  Video video{pc.machine};

  // Writes the letters 'a' to 't' with attribute 07h, cell i at offset 2 * i, so offset 10 is 'f'.
  // It is also called by hand to restore the row between cases.
  void SetUp() override {
    for (std::uint16_t i = 0; i < 20; ++i) {
      pc.machine.write16(0xB800, static_cast<std::uint16_t>(2 * i),
                         static_cast<std::uint16_t>(0x0700 | ('a' + i)));
    }
  }
  // Collects only the even bytes, the characters; attributes are left out.
  std::string cells(int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
      out += static_cast<char>(pc.machine.read8(0xB800, static_cast<std::uint16_t>(2 * i)));
    return out;
  }
};

TEST_F(CellTest, SingleAccessesAdvanceTheOffsetPastWhatTheyTouched) {
  // Byte accesses advance the offset by 1 and cell accesses by 2: 2, 3, 4, then 6, then 8.
  std::uint16_t offset = 2;
  EXPECT_EQ(video.ReadCellByte(0, 0xB800, offset), 'b');
  EXPECT_EQ(video.ReadCellByte(0, 0xB800, offset), 0x07);
  EXPECT_EQ(offset, 4);
  EXPECT_EQ(video.ReadCell(0, 0xB800, offset), 0x0700 | 'c');
  EXPECT_EQ(offset, 6);
  video.WriteCell(0, 0xB800, offset, 0x1F5A);
  EXPECT_EQ(offset, 8);
  // Steps over the character byte of 'e' so that the next write hits its attribute at offset 9.
  // The word at 8 then reads 0x7000 | 'e', the attribute being the high byte.
  ++offset;
  video.WriteCellByte(0, 0xB800, offset, 0x70);
  EXPECT_EQ(offset, 10);
  EXPECT_EQ(pc.machine.read16(0xB800, 6), 0x1F5A);
  EXPECT_EQ(pc.machine.read16(0xB800, 8), 0x7000 | 'e');
  // The page base is a segment: page 1 of a 4096-byte page is B900h.
  std::uint16_t onPage1 = 0;
  video.WriteCell(0, 0xB900, onPage1, 0x4E21);
  EXPECT_EQ(pc.bios.screen().page(1).rowText(0).substr(0, 1), "!");
}

TEST_F(CellTest, CountZeroTouchesNothingAndLeavesTheOffsets) {
  std::uint16_t offset = 4, source = 10, destination = 12;
  // The count must be tested before the first cell; a 16-bit counter decremented first would wrap
  // and run through 65536 cells.
  video.FillCells(0, 0xB800, offset, 0x7020, 0);
  video.MoveCells(0, 0xB800, source, destination, 0, MoveDirection::Forward);
  video.MoveCells(0, 0xB800, source, destination, 0, MoveDirection::Backward);
  EXPECT_EQ(offset, 4);
  EXPECT_EQ(source, 10);
  EXPECT_EQ(destination, 12);
  EXPECT_EQ(cells(20), "abcdefghijklmnopqrst");
}

TEST_F(CellTest, MovesCopyOneCellAtATimeInTheirDirection) {
  struct Case {
    MoveDirection direction;
    std::uint16_t source, destination, count;
    const char* after;
    std::uint16_t sourceAfter, destinationAfter;
  };
  // Both offsets end 2 * count past the start in the direction of the move: 10 - 6 = 4 and 12 - 6
  // = 6 in the first case. Backward order saves overlapping cells when shifting right, since each
  // source is read before it is overwritten. Forward order in the last case copies 'a' to the
  // second cell, then reads that copy for the third, giving "aaaa".
  const Case cases[] = {
      // Backward, one cell right: 10, 8, 6 to 12, 10, 8.
      {.direction = MoveDirection::Backward,
       .source = 10,
       .destination = 12,
       .count = 3,
       .after = "abcddefhijklmnopqrst",
       .sourceAfter = 4,
       .destinationAfter = 6},
      // Forward, one cell left, as a deletion closes the gap.
      {.direction = MoveDirection::Forward,
       .source = 6,
       .destination = 4,
       .count = 4,
       .after = "abdefgghijklmnopqrst",
       .sourceAfter = 14,
       .destinationAfter = 12},
      // Forward onto itself one cell right smears the first cell.
      {.direction = MoveDirection::Forward,
       .source = 0,
       .destination = 2,
       .count = 3,
       .after = "aaaaefghijklmnopqrst",
       .sourceAfter = 6,
       .destinationAfter = 8},
  };
  for (const Case& c : cases) {
    // The previous case changed the row, and each expected string assumes the full alphabet run.
    SetUp();
    std::uint16_t source = c.source, destination = c.destination;
    video.MoveCells(0, 0xB800, source, destination, c.count, c.direction);
    EXPECT_EQ(cells(20), c.after);
    EXPECT_EQ(source, c.sourceAfter);
    EXPECT_EQ(destination, c.destinationAfter);
  }
  SetUp();
  // Offset 30 is cell 15, 'p'. Three cells of 'X' (58h) replace "pqr" and leave the offset at 30 +
  // 6 = 36.
  std::uint16_t offset = 30;
  video.FillCells(0, 0xB800, offset, 0x7058, 3);
  EXPECT_EQ(offset, 36);
  EXPECT_EQ(cells(20), "abcdefghijklmnoXXXst");
}

}  // namespace
