/*
 * Copies one display page out of video memory into a fixed 25 by 80 snapshot and adds the cursor.
 * active() takes the displayed page's number from the data area and passes it to page(), which
 * does the rest. Nothing is kept between calls, so a snapshot shows memory as it is at that
 * moment.
 */
#include "pc/bios/text_screen.h"

#include <algorithm>

#include "pc/bios/bios_data.h"
#include "pc/bios/text_layout.h"
#include "pc/cp437.h"

namespace pc::bios {

namespace {

constexpr std::uint8_t kBlank = 0x20;
constexpr std::uint8_t kPlainAttribute = 0x07;
// The widest text mode of these adapters; a data area holding more (or 0)
// is not a text mode the screen could show, so the usual 80 is read.
constexpr int kWidestMode = 132;

}  // namespace

// The start byte is kept whole so that its bit 5 can be tested. 0607h gives start 6 and end 7 and
// shows, 2607h has bit 5 set and is hidden, and 0706h is hidden because 7 is above 6.
bool TextScreen::shapeVisible(std::uint16_t shape) {
  const int start = shape >> 8;
  const int end = shape & 0x1F;
  return (start & 0x20) == 0 && (start & 0x1F) <= end;
}

ScreenSnapshot TextScreen::active() const {
  return page(memory_.read8(bda::kSegment, bda::kActivePage));
}

ScreenSnapshot TextScreen::page(std::uint8_t page) const {
  ScreenSnapshot screen;
  screen.mode = memory_.read8(bda::kSegment, bda::kVideoMode);
  screen.page = page;
  const std::uint16_t segment = TextLayout::segmentFor(screen.mode);
  int columns = memory_.read16(bda::kSegment, bda::kColumns);
  if (columns == 0 || columns > kWidestMode) columns = ScreenSnapshot::kColumns;
  const int shown = std::min(columns, ScreenSnapshot::kColumns);
  const std::uint16_t pageSize = memory_.read16(bda::kSegment, bda::kPageSize);
  // Only the addresses use the number cut to 0-7. The snapshot's page field and the test for the
  // displayed page keep the number as it was passed.
  const int pageIndex = page & 7;

  for (int row = 0; row < ScreenSnapshot::kRows; ++row) {
    std::string& line = screen.rows[row];
    for (int column = 0; column < ScreenSnapshot::kColumns; ++column) {
      std::uint8_t character = kBlank;
      std::uint8_t attribute = kPlainAttribute;
      if (column < shown) {
        // The stride is the mode's own width, not the number of columns shown: at 132 columns row
        // 1 starts at byte 264, although 80 cells of each row are read.
        const auto offset =
            static_cast<std::uint16_t>(pageIndex * pageSize + (row * columns + column) * 2);
        const std::uint16_t cell = memory_.read16(segment, offset);
        character = static_cast<std::uint8_t>(cell);
        attribute = static_cast<std::uint8_t>(cell >> 8);
      }
      screen.characters[row][column] = character;
      screen.attributes[row][column] = attribute;
      cp437::appendUtf8(line, cp437::toUnicode(character));
    }
  }
  const std::uint16_t position = memory_.read16(
      bda::kSegment, static_cast<std::uint16_t>(bda::kCursorPositions + 2 * pageIndex));
  CursorSnapshot& cursor = screen.cursor;
  cursor.row = (position >> 8) + 1;
  cursor.column = (position & 0xFF) + 1;
  cursor.shape = memory_.read16(bda::kSegment, bda::kCursorShape);
  // The column is checked against the columns shown, so in a 40-column mode a cursor in column 41
  // counts as off the screen.
  cursor.visible = shapeVisible(cursor.shape) && cursor.row <= ScreenSnapshot::kRows &&
                   cursor.column <= shown && page == memory_.read8(bda::kSegment, bda::kActivePage);
  return screen;
}

}  // namespace pc::bios
