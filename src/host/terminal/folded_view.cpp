/*
 * Leaves one row out of each screen and closes the gap, in three steps: stamp the rows that differ
 * from the previous screen, choose the row to hide, then shift the rows of a copy. The choice
 * rests on the stamps and on the row hidden last time, so one object has to be given the
 * successive screens in order.
 */
#include "host/terminal/folded_view.h"

#include <algorithm>

#include "host/terminal/cell_look.h"

namespace host::terminal {

namespace {

using pc::bios::ScreenSnapshot;

constexpr std::uint8_t kUpArrow = 0x1E;
constexpr std::uint8_t kDownArrow = 0x1F;
constexpr std::uint8_t kMarkAttribute = 0x70;  // reverse on every adapter

bool rowBlank(const ScreenSnapshot& screen, int row) {
  for (int column = 0; column < ScreenSnapshot::kColumns; ++column) {
    if (!looksBlank(screen.cell(row, column), screen.monochrome())) return false;
  }
  return true;
}

bool rowChanged(const ScreenSnapshot& a, const ScreenSnapshot& b, int row) {
  const auto r = static_cast<std::size_t>(row);
  return a.characters[r] != b.characters[r] || a.attributes[r] != b.attributes[r];
}

// The rows below `row` move up by one over it; the last row is left blank.
template <class Rows>
void closeGap(Rows& rows, int row, std::uint8_t blank) {
  // Copying forwards is right for this overlap, since the target starts before the source; for the
  // last row nothing is copied and only the fill acts.
  std::copy(rows.begin() + row + 1, rows.end(), rows.begin() + row);
  rows.back().fill(blank);
}

}  // namespace

int FoldedView::chooseHidden(const ScreenSnapshot& screen) const {
  // The snapshot counts rows from 1, this class from 0. With the cursor off, -1 matches no row, so
  // none is spared.
  const int cursorRow = screen.cursor.visible ? screen.cursor.row - 1 : -1;
  if (hidden_ >= 0 && hidden_ != cursorRow && rowBlank(screen, hidden_)) return hidden_;
  for (int row = 0; row < ScreenSnapshot::kRows; ++row) {
    if (row != cursorRow && rowBlank(screen, row)) return row;
  }
  int oldest = -1;
  for (int row = 0; row < ScreenSnapshot::kRows; ++row) {
    if (row == cursorRow) continue;
    const auto at = static_cast<std::size_t>(row);
    // Among equally old rows the one hidden before wins, else the topmost, so the gap stays put
    // while nothing changes.
    if (oldest < 0 || changedAt_[at] < changedAt_[static_cast<std::size_t>(oldest)] ||
        (changedAt_[at] == changedAt_[static_cast<std::size_t>(oldest)] && row == hidden_)) {
      oldest = row;
    }
  }
  return oldest;
}

ScreenSnapshot FoldedView::fold(const ScreenSnapshot& screen) {
  ++folds_;
  for (int row = 0; row < ScreenSnapshot::kRows; ++row) {
    if (!folded_ || rowChanged(screen, previous_, row)) {
      changedAt_[static_cast<std::size_t>(row)] = folds_;
    }
  }
  previous_ = screen;
  folded_ = true;
  hidden_ = chooseHidden(screen);

  ScreenSnapshot view = screen;
  const pc::bios::TextCell blank;
  closeGap(view.characters, hidden_, blank.character);
  closeGap(view.attributes, hidden_, blank.attribute);
  if (!rowBlank(screen, hidden_)) {
    // With row 10 hidden, view row 10 now holds screen row 11 and takes the up arrow; with row 24
    // hidden, row 23 takes the down arrow.
    const bool below = hidden_ < kRows;
    const auto row = static_cast<std::size_t>(below ? hidden_ : kRows - 1);
    view.characters[row].back() = below ? kUpArrow : kDownArrow;
    view.attributes[row].back() = kMarkAttribute;
  }
  pc::bios::CursorSnapshot& cursor = view.cursor;
  // A shown cursor on row 25 becomes 24 here, because its own row is never the gap.
  if (cursor.row - 1 > hidden_) --cursor.row;
  if (cursor.row > kRows) cursor.visible = false;
  return view;
}

}  // namespace host::terminal
