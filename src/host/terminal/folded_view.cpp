/*
 * Drops one row of the image by copying the later rows over it. Each fold first compares the image
 * with the previous one and stamps the rows that changed, then chooses the row from those stamps
 * and its blankness, and only then builds the view. The choice and the stamps carry over between
 * folds, so images must arrive in display order.
 */
#include "host/terminal/folded_view.h"

#include <algorithm>

#include "host/terminal/cell_look.h"

namespace host::terminal {

namespace {

constexpr std::uint8_t kUpArrow = 0x1E;
constexpr std::uint8_t kDownArrow = 0x1F;
constexpr std::uint8_t kMarkAttribute = 0x70;  // reverse on every adapter

bool rowBlank(const ScreenImage& image, int row) {
  for (int column = 0; column < ScreenImage::kColumns; ++column) {
    if (!looksBlank(image.at(row, column), image.monochrome)) return false;
  }
  return true;
}

bool rowChanged(const ScreenImage& a, const ScreenImage& b, int row) {
  const auto begin = a.cells.begin() + row * ScreenImage::kColumns;
  return !std::equal(begin, begin + ScreenImage::kColumns,
                     b.cells.begin() + row * ScreenImage::kColumns);
}

}  // namespace

int FoldedView::chooseHidden(const ScreenImage& image) const {
  const int cursorRow = image.cursorVisible ? image.cursorRow : -1;
  if (hidden_ >= 0 && hidden_ != cursorRow && rowBlank(image, hidden_)) return hidden_;
  for (int row = 0; row < ScreenImage::kRows; ++row) {
    if (row != cursorRow && rowBlank(image, row)) return row;
  }
  int oldest = -1;
  for (int row = 0; row < ScreenImage::kRows; ++row) {
    if (row == cursorRow) continue;
    // Stamps are fold numbers, so the smallest marks the longest unchanged row. On a tie the row
    // already hidden wins, which keeps the view still; otherwise the topmost does.
    if (oldest < 0 || changedAt_[row] < changedAt_[oldest] ||
        (changedAt_[row] == changedAt_[oldest] && row == hidden_)) {
      oldest = row;
    }
  }
  return oldest;
}

ScreenImage FoldedView::fold(const ScreenImage& image) {
  ++folds_;
  for (int row = 0; row < ScreenImage::kRows; ++row) {
    if (!folded_ || rowChanged(image, previous_, row)) changedAt_[row] = folds_;
  }
  previous_ = image;
  folded_ = true;
  hidden_ = chooseHidden(image);

  ScreenImage view = image;
  const auto gap = view.cells.begin() + hidden_ * ScreenImage::kColumns;
  // Copying forward to a lower position makes the overlap harmless; with the gap at row 24 nothing
  // moves.
  std::copy(gap + ScreenImage::kColumns, view.cells.end(), gap);
  std::fill(view.cells.end() - ScreenImage::kColumns, view.cells.end(), Cell{});
  if (!rowBlank(image, hidden_)) {
    // With a gap at 10, image row 11 now sits at view row 10 and takes the mark; a gap at 24 marks
    // row 23.
    const bool below = hidden_ < kRows;
    view.at(below ? hidden_ : kRows - 1, ScreenImage::kColumns - 1) =
        Cell{below ? kUpArrow : kDownArrow, kMarkAttribute};
  }
  if (view.cursorRow > hidden_) --view.cursorRow;
  if (view.cursorRow >= kRows) view.cursorVisible = false;
  return view;
}

}  // namespace host::terminal
