#pragma once

#include <array>
#include <cstdint>

#include "pc/bios/text_screen.h"

namespace host::terminal {

// The PC's 25 rows in a window of 24: one row is left out and the rows below
// it move up by one, the cursor with them.
//
// A blank row is left out where there is one (the one left out before while
// it stays blank, so the view does not jump), which hides nothing. When
// every row shows something, the row unchanged for longest is left out, so
// the rows that change stay in view, and column 80 next to the gap holds a
// mark: an up arrow on the row below it, or a down arrow on the last row
// when the gap is the bottom row. The cursor's row is never left out.
class FoldedView {
 public:
  static constexpr int kRows = pc::bios::ScreenSnapshot::kRows - 1;

  // The screen as the window shows it, in its first kRows rows.
  pc::bios::ScreenSnapshot fold(const pc::bios::ScreenSnapshot& screen);

  // The row of the screen left out by the last fold (0-based).
  int hiddenRow() const { return hidden_; }

 private:
  int chooseHidden(const pc::bios::ScreenSnapshot& screen) const;

  pc::bios::ScreenSnapshot previous_;
  bool folded_ = false;  // previous_ holds the screen of the last fold
  std::uint64_t folds_ = 0;
  std::array<std::uint64_t, pc::bios::ScreenSnapshot::kRows> changedAt_{};
  int hidden_ = -1;
};

}  // namespace host::terminal
