/*
 * Clears rectangles on painted pages and checks the cells inside and outside them, the choice of
 * page, the console state and the number of retrace waits. The painting goes through BIOS
 * interrupts, so the starting picture does not depend on the code under test. ClearRegion takes a
 * Video that need not have detected its display yet. Coordinates are 1-based with both edges
 * included, while the snapshot arrays are 0-based.
 */
#include "screen/regions.h"

#include <gtest/gtest.h>

#include "screen/console.h"
#include "test_support/pc_fixture.h"

namespace {

using screen::ClearRegion;
using screen::Console;
using screen::RegionCells;
using screen::Video;
using test_support::Pc;

// Fills a page with a letter per row in a colour per row, through the BIOS.
void paint(Pc& pc, std::uint8_t page) {
  // Row 0 becomes 'A' in colour 0x10 and row 24 'Y' in 0x28. No two rows share a colour and none
  // uses 7 or 112, so a cleared cell cannot pass for a painted one.
  for (int row = 0; row < 25; ++row) {
    pc::Registers at;
    // Function 02h sets the cursor of the page in BH to row DH, column DL. Function 09h below
    // writes at that cursor without moving it, so each row has to be addressed first.
    at.ax = 0x0200;
    at.bx = static_cast<std::uint16_t>(page << 8);
    at.dx = static_cast<std::uint16_t>(row << 8);
    pc.machine.interrupt(0x10, at);
    pc::Registers write;
    write.ax = static_cast<std::uint16_t>(0x0900 | ('A' + row));
    write.bx = static_cast<std::uint16_t>(page << 8 | (0x10 + row));
    write.cx = 80;
    pc.machine.interrupt(0x10, write);
  }
}

struct Rect {
  int top, left, bottom, right;
  bool contains(int row, int column) const {
    return row >= top && row <= bottom && column >= left && column <= right;
  }
};

TEST(ClearRegion, BlanksExactlyTheRectangleInTheGivenAttribute) {
  struct Case {
    const char* name;
    Rect rect;
    // With -1 only the characters are blanked and each cell keeps its colour.
    std::int16_t attr;
  };
  const Case cases[] = {
      {.name = "rows 4 to 25", .rect = {4, 1, 25, 80}, .attr = 7},
      {.name = "error box", .rect = {12, 6, 18, 74}, .attr = 112},
      {.name = "keep the colours", .rect = {2, 10, 5, 20}, .attr = -1},
      {.name = "one cell", .rect = {9, 40, 9, 40}, .attr = 112},
      {.name = "message rows", .rect = {20, 1, 21, 80}, .attr = 7},
  };
  // Detection gives these displays different settings: B800h without a status port, B000h, and
  // B800h with port 3DAh.
  for (const char* display : {"vga", "mda", "cga"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(display) + " " + c.name);
      Pc pc(display);
      paint(pc, 0);
      Video video(pc.machine);
      ClearRegion(video, static_cast<std::int16_t>(c.rect.top),
                  static_cast<std::int16_t>(c.rect.left), static_cast<std::int16_t>(c.rect.bottom),
                  static_cast<std::int16_t>(c.rect.right), c.attr, -1);
      const pc::bios::ScreenSnapshot screen = pc.screen();
      for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
          const bool inside = c.rect.contains(row, column);
          const std::uint8_t character = screen.characters[row - 1][column - 1];
          const std::uint8_t attribute = screen.attributes[row - 1][column - 1];
          const auto painted = static_cast<std::uint8_t>(0x10 + row - 1);
          ASSERT_EQ(character, inside ? ' ' : 'A' + row - 1) << row << "," << column;
          // In the case that keeps the colours, row 3 must still show 0x12 inside the rectangle.
          ASSERT_EQ(attribute, inside && c.attr != -1 ? c.attr & 0xFF : painted)
              << row << "," << column;
        }
      }
    }
  }
}

TEST(ClearRegion, PageMinusOneIsTheActivePageAndANumberIsThatPage) {
  struct Case {
    std::int16_t page;
    int cleared;
  };
  // Page 2 is the active one, so -1 must clear 2. Pages 0 and 5 are cleared while not shown, and
  // the other painted pages must keep their 'A' row.
  for (const Case& c : {Case{-1, 2}, Case{0, 0}, Case{2, 2}, Case{5, 5}}) {
    SCOPED_TRACE(c.page);
    Pc pc;
    const std::initializer_list<std::uint8_t> pages = {0, 2, 5};
    for (const std::uint8_t page : pages) paint(pc, page);
    pc::Registers select;
    // Function 05h makes the page in AL, here 2, the active one.
    select.ax = 0x0502;
    pc.machine.interrupt(0x10, select);
    Video video(pc.machine);
    ClearRegion(video, 1, 1, 1, 80, 7, c.page);
    for (const std::uint8_t page : pages) {
      const std::string expected = page == c.cleared ? std::string(80, ' ') : std::string(80, 'A');
      EXPECT_EQ(pc.bios.screen().page(page).rowText(0), expected) << int(page);
    }
  }
}

TEST(ClearRegion, LeavesTheConsoleAloneAndDetectsTheDisplayWhenNeeded) {
  Pc pc;
  Console console(pc.machine);
  console.SetColor(15, 0);
  console.Locate(3, 7, 1);
  // DetectDisplay is deliberately not called, so the type 7 found below must come from ClearRegion
  // itself.
  Video video(pc.machine);
  ClearRegion(video, 4, 1, 25, 80, 7, -1);
  EXPECT_EQ(video.state().DisplayType, 7);
  EXPECT_EQ(console.row(), 3);
  EXPECT_EQ(console.column(), 7);
  EXPECT_EQ(console.attribute(), 15);
  EXPECT_EQ(pc.hardwareCursor(), std::make_pair(3, 7));
  EXPECT_EQ(pc.cursorShape(), Console::kColourCursor);
}

TEST(ClearRegion, WaitsForTheRetraceOncePerCellOnTheColourGraphicsAdapter) {
  Pc pc("cga");
  Video video(pc.machine);
  // Detecting first and then resetting the counters leaves only the reads made while clearing.
  video.DetectDisplay();
  pc.bios.statusPorts().resetCounts();
  ClearRegion(video, 12, 6, 18, 74, 112, -1);
  EXPECT_EQ(pc.bios.statusPorts().colour().withInterruptsOff, RegionCells(12, 6, 18, 74));
  ClearRegion(video, 1, 1, 2, 80, -1, -1);
  // The counter keeps running: 7 rows of 69 cells give 483, and 2 rows of 80 add 160. Keeping the
  // colours still costs one wait per cell.
  EXPECT_EQ(pc.bios.statusPorts().colour().withInterruptsOff, 483u + 160u);
  EXPECT_TRUE(pc.machine.interruptsEnabled());
}

TEST(RegionCells, ProductOfTheSidesEachTakenModulo256) {
  struct Case {
    std::int16_t top, left, bottom, right;
    std::uint16_t cells;
  };
  // A side is last - first + 1, cut to 8 bits: 256 rows become 0 and the product is 0, while 257
  // rows become 1, so 1 * 2 = 2. The largest product, 255 * 255 = 65025, still fits 16 bits.
  for (const Case& c : {Case{1, 1, 3, 80, 240}, Case{1, 1, 25, 80, 2000}, Case{12, 6, 18, 74, 483},
                        Case{7, 7, 7, 7, 1}, Case{1, 1, 256, 80, 0}, Case{1, 1, 257, 2, 2},
                        Case{1, 1, 255, 255, 65025}}) {
    EXPECT_EQ(RegionCells(c.top, c.left, c.bottom, c.right), c.cells)
        << c.top << "," << c.left << "," << c.bottom << "," << c.right;
  }
}

}  // namespace
