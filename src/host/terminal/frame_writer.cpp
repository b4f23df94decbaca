#include "host/terminal/frame_writer.h"

#include <algorithm>

#include "host/terminal/cell_look.h"

namespace host::terminal {

namespace {

// Unchanged cells up to this many are cheaper to rewrite than to jump over.
constexpr int kLongestRewrite = 4;

bool rowEqual(const ScreenImage& a, const ScreenImage& b, int row) {
  const auto begin = row * ScreenImage::kColumns;
  return std::equal(a.cells.begin() + begin, a.cells.begin() + begin + ScreenImage::kColumns,
                    b.cells.begin() + begin);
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

std::string FrameWriter::frame(const ScreenImage& image, int rows) {
  std::string out;
  rows = std::clamp(rows, 1, ScreenImage::kRows);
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
    if (!redraw && rowEqual(image, shown_, row)) continue;
    // Where the corner would scroll the screen, it is left as it is.
    const int columns =
        traits_.wrapsAtOnce && row == rows - 1 ? ScreenImage::kColumns - 1 : ScreenImage::kColumns;
    for (int column = 0; column < columns; ++column) {
      if (!redraw && image.at(row, column) == shown_.at(row, column)) continue;
      moveTo(out, image, row, column);
      putCell(out, image, row, column);
    }
  }
  switchLineDrawing(out, false);
  placeCursor(out, image);
  shown_ = image;
  rows_ = rows;
  known_ = true;
  return out;
}

void FrameWriter::moveTo(std::string& out, const ScreenImage& image, int row, int column) {
  if (row == row_ && column_ >= 0 && column >= column_ && column - column_ <= kLongestRewrite) {
    while (column_ < column) putCell(out, image, row, column_);
    return;
  }
  if (row == row_ && column == column_) return;
  appendCursorMove(out, row, column);
  row_ = row;
  column_ = column;
}

void FrameWriter::putCell(std::string& out, const ScreenImage& image, int row, int column) {
  const CellLook look = lookOf(image.at(row, column), image.monochrome, traits_);
  appendStyleChange(out, style_, look.style, traits_.colors);
  style_ = look.style;
  switchLineDrawing(out, look.glyph.lineDrawing);
  out += look.glyph.bytes;
  // After the last column the terminal waits to wrap; where the cursor goes
  // next differs between terminals, so the next cell moves explicitly.
  column_ = column + 1 < ScreenImage::kColumns ? column + 1 : -1;
}

void FrameWriter::switchLineDrawing(std::string& out, bool on) {
  if (on == lineDrawing_) return;
  out += on ? traits_.enterLineDrawing : traits_.leaveLineDrawing;
  lineDrawing_ = on;
}

void FrameWriter::placeCursor(std::string& out, const ScreenImage& image) {
  if (!image.cursorVisible) {
    if (cursorShown_ != false) out += traits_.hideCursor;
    cursorShown_ = false;
    return;
  }
  if (shapeSent_ != image.cursorShape) {
    const std::string& shape =
        image.cursorShape == CursorShape::Block ? traits_.blockCursor : traits_.underlineCursor;
    out += shape;
    shapeSent_ = image.cursorShape;
  }
  if (row_ != image.cursorRow || column_ != image.cursorColumn) {
    appendCursorMove(out, image.cursorRow, image.cursorColumn);
    row_ = image.cursorRow;
    column_ = image.cursorColumn;
  }
  if (cursorShown_ != true) out += traits_.showCursor;
  cursorShown_ = true;
}

}  // namespace host::terminal
