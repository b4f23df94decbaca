/*
 * Builds a snapshot of a display page from the machine's memory: 25 rows of 80 cells, each kept as
 * raw character, attribute and UTF-8 text, plus the cursor. active() finds the displayed page and
 * leaves the reading to page(). Every call starts from memory again, so a snapshot does not follow
 * later changes.
 */
#include "pc/bios/video_view.h"

#include "pc/bios/bios_data.h"
#include "pc/bios/text_layout.h"
#include "pc/cp437.h"

namespace pc::bios {

bool VideoView::shapeVisible(std::uint16_t shape) {
  const int start = shape >> 8;
  const int end = shape & 0x1F;
  return (start & 0x20) == 0 && (start & 0x1F) <= end;
}

ScreenSnapshot VideoView::active() const {
  return page(machine_.read8(bda::kSegment, bda::kActivePage));
}

ScreenSnapshot VideoView::page(std::uint8_t page) const {
  const TextLayout text = TextLayout::of(machine_);
  ScreenSnapshot screen;
  screen.mode = machine_.read8(bda::kSegment, bda::kVideoMode);
  screen.page = page;
  for (int row = 0; row < ScreenSnapshot::kRows; ++row) {
    std::string& line = screen.rows[row];
    for (int column = 0; column < ScreenSnapshot::kColumns; ++column) {
      const std::uint16_t cell = machine_.read16(text.segment, text.offset(page, row, column));
      const auto character = static_cast<std::uint8_t>(cell);
      screen.characters[row][column] = character;
      screen.attributes[row][column] = static_cast<std::uint8_t>(cell >> 8);
      cp437::appendUtf8(line, cp437::toUnicode(character));
    }
  }
  const std::uint16_t position = machine_.read16(
      bda::kSegment, static_cast<std::uint16_t>(bda::kCursorPositions + 2 * (page & 7)));
  CursorSnapshot& cursor = screen.cursor;
  // The data area counts from 0 and the snapshot from 1: 184Fh becomes row 25, column 80, the last
  // place still on the screen.
  cursor.row = (position >> 8) + 1;
  cursor.column = (position & 0xFF) + 1;
  cursor.shape = machine_.read16(bda::kSegment, bda::kCursorShape);
  cursor.visible = shapeVisible(cursor.shape) && cursor.row <= ScreenSnapshot::kRows &&
                   cursor.column <= ScreenSnapshot::kColumns &&
                   page == machine_.read8(bda::kSegment, bda::kActivePage);
  return screen;
}

}  // namespace pc::bios
