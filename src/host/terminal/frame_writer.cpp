#include "host/terminal/frame_writer.h"

#include <algorithm>

#include "host/terminal/cell_look.h"

namespace host::terminal {

namespace {

using pc::bios::ScreenSnapshot;

// Unchanged cells up to this many are cheaper to rewrite than to jump over.
constexpr int kLongestRewrite = 4;

bool rowEqual(const ScreenSnapshot& a, const ScreenSnapshot& b, int row) {
  const auto r = static_cast<std::size_t>(row);
  return a.characters[r] == b.characters[r] && a.attributes[r] == b.attributes[r];
}

// Half the character box or more reads as a block; less as an underline.
CursorShape shapeOf(const pc::bios::CursorLines& lines, const pc::bios::CharacterBox& box) {
  return 2 * lines.count() >= box.height ? CursorShape::Block : CursorShape::Underline;
}

void appendCursorMove(std::string& out, int row, int column) {
  out += "\x1b[";
  out += std::to_string(row + 1);
  if (column > 0) {
    out += ';';
    out += std::to_string(column + 1);
  }
  out += 'H';
}

}  // namespace

std::string FrameWriter::frame(const ScreenSnapshot& screen, int rows) {
  std::string out;
  rows = std::clamp(rows, 1, ScreenSnapshot::kRows);
  const bool redraw = !known_ || rows != rows_;
  if (redraw) {
    out += "\x1b[0m";
    // Whatever the terminal was left in, the alternate set is off after this.
    out += traits_.enableLineDrawing;
    out += traits_.leaveLineDrawing;
    out += traits_.clear;
    style_.reset();
    cursorShown_.reset();
    shapeSent_.reset();
    lineDrawing_ = false;
    row_ = column_ = 0;  // a clear leaves the cursor at the top left
  }
  for (int row = 0; row < rows; ++row) {
    if (!redraw && rowEqual(screen, shown_, row)) continue;
    // Where the corner would scroll the screen, it is left as it is.
    const int columns = traits_.wrapsAtOnce && row == rows - 1 ? ScreenSnapshot::kColumns - 1
                                                               : ScreenSnapshot::kColumns;
    for (int column = 0; column < columns; ++column) {
      if (!redraw && screen.cell(row, column) == shown_.cell(row, column)) continue;
      moveTo(out, screen, row, column);
      putCell(out, screen, row, column);
    }
  }
  switchLineDrawing(out, false);
  placeCursor(out, screen);
  shown_ = screen;
  rows_ = rows;
  known_ = true;
  return out;
}

void FrameWriter::moveTo(std::string& out, const ScreenSnapshot& screen, int row, int column) {
  if (row == row_ && column_ >= 0 && column >= column_ && column - column_ <= kLongestRewrite) {
    while (column_ < column) putCell(out, screen, row, column_);
    return;
  }
  if (row == row_ && column == column_) return;
  appendCursorMove(out, row, column);
  row_ = row;
  column_ = column;
}

void FrameWriter::putCell(std::string& out, const ScreenSnapshot& screen, int row, int column) {
  const CellLook look = lookOf(screen.cell(row, column), screen.monochrome(), traits_);
  appendStyleChange(out, style_, look.style, traits_.colors);
  style_ = look.style;
  switchLineDrawing(out, look.glyph.lineDrawing);
  out += look.glyph.bytes;
  // After the last column the terminal waits to wrap; where the cursor goes
  // next differs between terminals, so the next cell moves explicitly.
  column_ = column + 1 < ScreenSnapshot::kColumns ? column + 1 : -1;
}

void FrameWriter::switchLineDrawing(std::string& out, bool on) {
  if (on == lineDrawing_) return;
  out += on ? traits_.enterLineDrawing : traits_.leaveLineDrawing;
  lineDrawing_ = on;
}

void FrameWriter::placeCursor(std::string& out, const ScreenSnapshot& screen) {
  const auto lines = screen.cursor.linesOn(box_);
  if (!lines) {
    if (cursorShown_ != false) out += traits_.hideCursor;
    cursorShown_ = false;
    return;
  }
  const CursorShape shape = shapeOf(*lines, box_);
  if (shapeSent_ != shape) {
    out += shape == CursorShape::Block ? traits_.blockCursor : traits_.underlineCursor;
    shapeSent_ = shape;
  }
  const int row = screen.cursor.row - 1;
  const int column = screen.cursor.column - 1;
  if (row_ != row || column_ != column) {
    appendCursorMove(out, row, column);
    row_ = row;
    column_ = column;
  }
  if (cursorShown_ != true) out += traits_.showCursor;
  cursorShown_ = true;
}

}  // namespace host::terminal
