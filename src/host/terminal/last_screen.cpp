#include "host/terminal/last_screen.h"

#include <optional>

#include "host/terminal/cell_style.h"
#include "host/terminal/glyphs.h"

namespace host::terminal {

namespace {

// A cell that looks like nothing on a terminal's usual dark background.
bool blank(const Cell& cell, bool monochrome) {
  const bool emptyGlyph =
      cell.character == 0x00 || cell.character == 0x20 || cell.character == 0xFF;
  const Style style = styleOf(cell.attribute, monochrome);
  return emptyGlyph && style.background == 0 && !style.underline;
}

int usedLength(const ScreenImage& image, int row) {
  int length = ScreenImage::kColumns;
  while (length > 0 && blank(image.at(row, length - 1), image.monochrome)) --length;
  return length;
}

}  // namespace

std::string lastScreenLines(const ScreenImage& image, const OutputTraits& traits) {
  int rows = image.cursorVisible ? image.cursorRow + 1 : 0;
  for (int row = ScreenImage::kRows - 1; row >= rows; --row) {
    if (usedLength(image, row) > 0) {
      rows = row + 1;
      break;
    }
  }
  std::string out;
  for (int row = 0; row < rows; ++row) {
    std::optional<Style> style;
    const int length = usedLength(image, row);
    for (int column = 0; column < length; ++column) {
      const Cell& cell = image.at(row, column);
      const Style next = styleOf(cell.attribute, image.monochrome);
      appendStyleChange(out, style, next, traits.colors);
      style = next;
      out += glyph(cell.character, traits.utf8);
    }
    // Reset before the line break, so a scroll does not fill the new line
    // with this row's background.
    if (style) out += "\x1b[0m";
    out += "\r\n";
  }
  return out;
}

}  // namespace host::terminal
