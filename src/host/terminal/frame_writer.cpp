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
  // After a clear that shows what a blank cell on black shows, only the
  // other cells are drawn.
  bool blanksCleared = false;
  if (redraw) {
    style_.reset();
    blanksCleared = clearsToBlack(out);
    // Whatever the terminal was left in, the alternate set is off after this.
    out += traits_.enableLineDrawing;
    out += traits_.leaveLineDrawing;
    out += traits_.clear;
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
      if (blanksCleared && showsAsCleared(screen, row, column)) continue;
      if (blanksCleared) {
        skipBlanksTo(out, row, column);
      } else {
        moveTo(out, screen, row, column);
      }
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

// A space that is neither underlined nor reversed, on black where colours
// are sent: what a cleared cell shows after clearsToBlack.
bool FrameWriter::showsAsCleared(const ScreenSnapshot& screen, int row, int column) const {
  const CellLook look = lookOf(screen.cell(row, column), screen.monochrome(), traits_);
  return look.glyph.bytes == " " && !look.glyph.lineDrawing && !look.style.underline &&
         !look.style.reverse && (traits_.colors <= 0 || look.style.background == 0);
}

// Without colours a cleared cell is a blank like any other. With them it is
// black only where erasing fills with the background set (bce), so black is
// set first; elsewhere the cleared screen has the terminal's own background,
// which may not be black, and every cell is drawn.
bool FrameWriter::clearsToBlack(std::string& out) {
  if (traits_.colors <= 0) {
    out += "\x1b[0m";
    style_ = Style{};
    return true;
  }
  if (!traits_.erasesInBackground) {
    out += "\x1b[0m";
    return false;
  }
  const Style black{};
  appendStyleChange(out, std::nullopt, black, traits_.colors);
  style_ = black;
  return true;
}

// The cells between are blanks on black, which the clear has drawn: they are
// written again as spaces where that is shorter than a move and a space in
// the present style looks the same.
void FrameWriter::skipBlanksTo(std::string& out, int row, int column) {
  if (row == row_ && column == column_) return;
  std::string move;
  appendCursorMove(move, row, column);
  const int gap = column - column_;
  // Bold, where it stands for bright, is left out too: a terminal may draw
  // even a space in another font.
  const bool bold = traits_.colors < 16 && style_ && (style_->foreground & 8) != 0;
  const bool spacesLookCleared = style_ && style_->background == 0 && !style_->underline &&
                                 !style_->reverse && !bold && !lineDrawing_;
  if (row == row_ && column_ >= 0 && gap > 0 && static_cast<std::size_t>(gap) < move.size() &&
      spacesLookCleared) {
    out.append(static_cast<std::size_t>(gap), ' ');
  } else {
    out += move;
  }
  row_ = row;
  column_ = column;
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
