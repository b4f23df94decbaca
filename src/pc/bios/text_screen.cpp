/*
 * Copies one display page out of video memory and the data area into a ScreenSnapshot, which later
 * memory writes do not change. active() looks up the displayed page number and passes it to
 * page(), which works out the cell layout, fills the grid and then decodes the cursor. The
 * snapshot then answers by itself: rowText() turns its stored bytes into UTF-8 and linesOn() fits
 * the cursor shape to a character box.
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

bool TextScreen::shapeVisible(std::uint16_t shape) {
  // The start byte keeps its bit 5 for the test below: 0607h shows, 0706h does not, and 2607h
  // stays hidden although 6 <= 7.
  const int start = shape >> 8;
  const int end = shape & 0x1F;
  return (start & 0x20) == 0 && (start & 0x1F) <= end;
}

std::optional<CursorLines> CursorSnapshot::linesOn(const CharacterBox& box) const {
  if (!visible) return std::nullopt;
  int first = startLine();
  int last = endLine();
  constexpr int kEmulatedHeight = 8;
  if (box.scalesCursor && box.height > kEmulatedHeight && last < kEmulatedHeight) {
    // An underline (two adjacent lines) stays two lines at the bottom;
    // anything else keeps its proportion of the box.
    const int scale = box.height;
    // On a 16-line box 6-7 becomes 14-15, while 4-7 becomes 9-15.
    first = last == first + 1 ? (last + 1) * scale / kEmulatedHeight - 2
                              : (first + 1) * scale / kEmulatedHeight - 1;
    last = (last + 1) * scale / kEmulatedHeight - 1;
  }
  last = std::min(last, box.height - 1);
  if (first > last) return std::nullopt;
  return CursorLines{first, last};
}

std::string ScreenSnapshot::rowText(int row) const {
  std::string text;
  for (const std::uint8_t character : characters[static_cast<std::size_t>(row)]) {
    cp437::appendUtf8(text, cp437::toUnicode(character));
  }
  return text;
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
  // The full width stays the row stride, so a 132-column mode yields the first 80 cells of each
  // row.
  const int shown = std::min(columns, ScreenSnapshot::kColumns);
  const std::uint16_t pageSize = memory_.read16(bda::kSegment, bda::kPageSize);
  const int pageIndex = page & 7;

  for (int row = 0; row < ScreenSnapshot::kRows; ++row) {
    for (int column = 0; column < ScreenSnapshot::kColumns; ++column) {
      std::uint8_t character = kBlank;
      std::uint8_t attribute = kPlainAttribute;
      if (column < shown) {
        // Page 1 of 4096 bytes, row 2, column 5 at 80 columns: 4096 + 165 * 2 = 4426.
        const auto offset =
            static_cast<std::uint16_t>(pageIndex * pageSize + (row * columns + column) * 2);
        const std::uint16_t cell = memory_.read16(segment, offset);
        character = static_cast<std::uint8_t>(cell);
        attribute = static_cast<std::uint8_t>(cell >> 8);
      }
      screen.characters[row][column] = character;
      screen.attributes[row][column] = attribute;
    }
  }
  const std::uint16_t position = memory_.read16(
      bda::kSegment, static_cast<std::uint16_t>(bda::kCursorPositions + 2 * pageIndex));
  CursorSnapshot& cursor = screen.cursor;
  // The data area counts from 0: 1804h becomes row 25, column 5.
  cursor.row = (position >> 8) + 1;
  cursor.column = (position & 0xFF) + 1;
  cursor.shape = memory_.read16(bda::kSegment, bda::kCursorShape);
  cursor.visible = shapeVisible(cursor.shape) && cursor.row <= ScreenSnapshot::kRows &&
                   cursor.column <= shown && page == memory_.read8(bda::kSegment, bda::kActivePage);
  return screen;
}

}  // namespace pc::bios
