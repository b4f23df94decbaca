#include "host/terminal/last_screen.h"

#include <algorithm>
#include <optional>

#include "host/terminal/cell_look.h"

namespace host::terminal {

namespace {

using pc::bios::ScreenSnapshot;

int usedLength(const ScreenSnapshot& screen, int row) {
  int length = ScreenSnapshot::kColumns;
  while (length > 0 && looksBlank(screen.cell(row, length - 1), screen.monochrome())) --length;
  return length;
}

}  // namespace

std::string lastScreenLines(const ScreenSnapshot& screen, const OutputTraits& traits, int width) {
  int columns = width > 0 ? std::min(width, ScreenSnapshot::kColumns) : ScreenSnapshot::kColumns;
  // A full line would already be on the next one before its line break.
  if (traits.wrapsAtOnce && width > 0 && columns == width) --columns;
  int rows = screen.cursor.visible ? screen.cursor.row : 0;
  for (int row = ScreenSnapshot::kRows - 1; row >= rows; --row) {
    if (usedLength(screen, row) > 0) {
      rows = row + 1;
      break;
    }
  }
  std::string out;
  // Alternate screens keep their own character sets; the normal one may
  // not have the line-drawing set in place.
  if (!traits.utf8) out += traits.enableLineDrawing;
  for (int row = 0; row < rows; ++row) {
    std::optional<Style> style;
    bool lineDrawing = false;
    const int length = std::min(usedLength(screen, row), columns);
    for (int column = 0; column < length; ++column) {
      const CellLook look = lookOf(screen.cell(row, column), screen.monochrome(), traits);
      appendStyleChange(out, style, look.style, traits.colors);
      style = look.style;
      if (look.glyph.lineDrawing != lineDrawing) {
        out += lineDrawing ? traits.leaveLineDrawing : traits.enterLineDrawing;
        lineDrawing = look.glyph.lineDrawing;
      }
      out += look.glyph.bytes;
    }
    if (lineDrawing) out += traits.leaveLineDrawing;
    // Reset before the line break, so a scroll does not fill the new line
    // with this row's background.
    if (style) out += "\x1b[0m";
    out += "\r\n";
  }
  return out;
}

}  // namespace host::terminal
