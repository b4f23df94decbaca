/*
 * Turns a screen snapshot into the terminal bytes for a window of the given size. Each frame
 * classifies the window, forgets what was drawn when the size or the fit has changed, and then
 * sends either the writer's output or a plain request to enlarge. The size, fit and drawn flag
 * kept from the last frame decide that, and also what showsScreenIn answers.
 */
#include "host/terminal/window_view.h"

namespace host::terminal {

namespace {

bool sameSize(WindowSize a, WindowSize b) {
  return a.columns == b.columns && a.rows == b.rows;
}

std::string fitted(std::string text, int width) {
  if (width > 0 && static_cast<int>(text.size()) > width) text.resize(width);
  return text;
}

// xterm's window operation 8 sets the text area in characters; a parameter
// left out keeps that dimension as it is.
std::string growRequest(WindowSize window) {
  // A window of 100 x 24 gives "8;25t" after the bracket, and one of 70 x 30 gives "8;;80t", with
  // the row parameter left empty.
  const bool rows = window.rows < pc::bios::ScreenSnapshot::kRows;
  const bool columns = window.columns < pc::bios::ScreenSnapshot::kColumns;
  if (!rows && !columns) return {};
  std::string out = "\x1b[8;";
  if (rows) out += std::to_string(pc::bios::ScreenSnapshot::kRows);
  if (columns) out += ";" + std::to_string(pc::bios::ScreenSnapshot::kColumns);
  return out + "t";
}

}  // namespace

WindowView::Fit WindowView::fitOf(WindowSize window) {
  if (window.columns == 0 && window.rows == 0) return Fit::Whole;
  // Only 0 x 0 counts as unknown; a single zero dimension lands here. 80 x 24 folds, 80 x 25 is
  // whole, 79 x 50 is too small.
  if (window.columns < pc::bios::ScreenSnapshot::kColumns || window.rows < FoldedView::kRows) {
    return Fit::TooSmall;
  }
  return window.rows < pc::bios::ScreenSnapshot::kRows ? Fit::Folded : Fit::Whole;
}

void WindowView::invalidate() {
  drawn_ = false;
  writer_.invalidate();
}

bool WindowView::showsScreenIn(WindowSize window) const {
  return drawn_ && fit_ != Fit::TooSmall && sameSize(window, drawnFor_);
}

std::string WindowView::enlargeRequest(WindowSize window) const {
  std::string out = "\x1b[0m" + traits().clear + traits().hideCursor;
  out += fitted("Please enlarge the window", window.columns) + "\r\n";
  out += fitted("to 80 x 24 (now " + std::to_string(window.columns) + " x " +
                    std::to_string(window.rows) + ").",
                window.columns);
  return out;
}

std::string WindowView::frame(const pc::bios::ScreenSnapshot& screen, WindowSize window) {
  std::string out;
  // Spent on the first frame with a known size, even when that window needs no growth; invalidate
  // does not bring it back.
  if (!askedToGrow_ && !(window.columns == 0 && window.rows == 0)) {
    out += growRequest(window);
    askedToGrow_ = true;
  }
  const Fit fit = fitOf(window);
  // Has to run before drawnFor_ and fit_ are overwritten, since it compares against the previous
  // frame.
  if (drawn_ && (!sameSize(window, drawnFor_) || fit != fit_)) invalidate();
  drawnFor_ = window;
  fit_ = fit;
  switch (fit) {
    case Fit::TooSmall:
      if (!drawn_) out += enlargeRequest(window);
      // The screen goes back on in full once the window is large enough.
      writer_.invalidate();
      break;
    case Fit::Folded:
      out += writer_.frame(folded_.fold(screen), FoldedView::kRows);
      break;
    case Fit::Whole:
      out += writer_.frame(screen);
      break;
  }
  drawn_ = true;
  return out;
}

}  // namespace host::terminal
