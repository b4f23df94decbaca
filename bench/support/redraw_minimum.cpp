#include "support/redraw_minimum.h"

#include <optional>
#include <string>

#include "host/terminal/cell_look.h"
#include "host/terminal/cell_style.h"

namespace bench {

namespace {

using host::terminal::CellLook;
using host::terminal::Style;
using pc::bios::ScreenSnapshot;

std::string cursorMove(int row, int column) {
  std::string move = "\x1b[";
  move += std::to_string(row + 1);
  if (column > 0) {
    move += ';';
    move += std::to_string(column + 1);
  }
  move += 'H';
  return move;
}

// A blank written in this style looks like the cleared screen.
bool blankShowsCleared(const Style& style) {
  return style.background == 0 && !style.underline && !style.reverse;
}

}  // namespace

std::string redrawMinimum(const ScreenSnapshot& screen, const host::terminal::OutputTraits& traits,
                          const pc::bios::CharacterBox& box) {
  std::string out = "\x1b[0m" + traits.clear;
  std::optional<Style> style = Style{};
  int row = 0, column = 0;  // the clear leaves the cursor at the top left; -1 unknown
  bool lineDrawing = false;
  for (int r = 0; r < ScreenSnapshot::kRows; ++r) {
    for (int c = 0; c < ScreenSnapshot::kColumns; ++c) {
      if (host::terminal::looksBlank(screen.cell(r, c), screen.monochrome())) continue;
      if (row != r || column != c) {
        const std::string move = cursorMove(r, c);
        const int gap = c - column;
        const bool rewrite = row == r && column >= 0 && gap > 0 &&
                             static_cast<std::size_t>(gap) < move.size() &&
                             blankShowsCleared(*style);
        out += rewrite ? std::string(static_cast<std::size_t>(gap), ' ') : move;
        row = r;
      }
      const CellLook look = host::terminal::lookOf(screen.cell(r, c), screen.monochrome(), traits);
      host::terminal::appendStyleChange(out, style, look.style, traits.colors);
      style = look.style;
      if (look.glyph.lineDrawing != lineDrawing) {
        out += look.glyph.lineDrawing ? traits.enterLineDrawing : traits.leaveLineDrawing;
        lineDrawing = look.glyph.lineDrawing;
      }
      out += look.glyph.bytes;
      // After the last column the terminal waits to wrap, and terminals
      // differ in where the cursor then goes.
      column = c + 1 < ScreenSnapshot::kColumns ? c + 1 : -1;
    }
  }
  if (lineDrawing) out += traits.leaveLineDrawing;
  const auto lines = screen.cursor.linesOn(box);
  if (!lines) return out + traits.hideCursor;
  // Half the character box or more reads as a block; less as an underline.
  out += 2 * lines->count() >= box.height ? traits.blockCursor : traits.underlineCursor;
  if (row != screen.cursor.row - 1 || column != screen.cursor.column - 1) {
    out += cursorMove(screen.cursor.row - 1, screen.cursor.column - 1);
  }
  return out + traits.showCursor;
}

}  // namespace bench
