/*
 * Feeds the frames of a WindowView to a virtual terminal and checks what a person would see: the
 * whole 25-row screen, the same screen folded into 24 rows, or a request to enlarge the window.
 * The view remembers between calls what it last drew and for which size, so the order of the frame
 * calls within a test matters.
 */
#include "host/terminal/window_view.h"

#include <gtest/gtest.h>

#include "test_support/virtual_terminal.h"

namespace host::terminal {
namespace {

using test_support::VirtualTerminal;

pc::bios::ScreenSnapshot installerLike() {
  pc::bios::ScreenSnapshot screen;
  screen.mode = 3;
  for (auto& row : screen.characters) row.fill(' ');
  for (auto& row : screen.attributes) row.fill(0x07);
  const std::string title = "Installation Program";
  for (std::size_t i = 0; i < title.size(); ++i) {
    screen.characters[0][20 + i] = static_cast<std::uint8_t>(title[i]);
  }
  screen.characters[24][5] = 'E';
  // The cursor's row counts from 1, unlike the array indexes: 25 is the row of characters[24]. The
  // virtual terminal counts from 0 and reports it as 24, or as 23 once the screen is folded.
  screen.cursor = {25, 7, 0x0607, true};
  return screen;
}

TEST(WindowView, WholeFoldedOrARequestToEnlarge) {
  struct Case {
    WindowSize window;
    const char* growRequest;  // in the first frame; nothing for none
    bool screenShown;
    int lastRow;  // where row 25 shows; -1 for nowhere
  };
  // The sequence names just the dimension that is short: 24 rows ask for 25 rows, 79 columns ask
  // for 80 with the rows left empty, and 70x20 asks for both. A missing row still lets the screen
  // show, a missing column does not.
  const Case cases[] = {
      {.window = {100, 30}, .growRequest = nullptr, .screenShown = true, .lastRow = 24},
      {.window = {80, 25}, .growRequest = nullptr, .screenShown = true, .lastRow = 24},
      {.window = {80, 24}, .growRequest = "\x1b[8;25t", .screenShown = true, .lastRow = 23},
      {.window = {132, 24}, .growRequest = "\x1b[8;25t", .screenShown = true, .lastRow = 23},
      {.window = {79, 25}, .growRequest = "\x1b[8;;80t", .screenShown = false, .lastRow = -1},
      {.window = {70, 20}, .growRequest = "\x1b[8;25;80t", .screenShown = false, .lastRow = -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.window.columns) + "x" + std::to_string(c.window.rows));
    WindowView view{OutputTraits{}};
    VirtualTerminal terminal(c.window.rows, c.window.columns);
    const std::string first = view.frame(installerLike(), c.window);
    // Where no request is expected, the prefix common to the resize sequences is searched for, so
    // that one of any size fails the case.
    const std::string request = c.growRequest ? c.growRequest : "\x1b[8;";
    EXPECT_EQ(first.find(request) != std::string::npos, c.growRequest != nullptr) << first;
    terminal.feed(first);
    EXPECT_EQ(view.showsScreenIn(c.window), c.screenShown);
    // The answer holds for the size last drawn: one column more and it is no, even where that
    // window would be large enough.
    EXPECT_FALSE(view.showsScreenIn(WindowSize{c.window.columns + 1, c.window.rows}));
    if (c.screenShown) {
      EXPECT_EQ(terminal.rowText(0), std::string(20, ' ') + "Installation Program");
      EXPECT_EQ(terminal.rowText(c.lastRow), "     E");
      EXPECT_EQ(terminal.cursorRow(), c.lastRow);
    } else {
      EXPECT_EQ(terminal.rowText(0), "Please enlarge the window");
      EXPECT_EQ(terminal.rowText(1).substr(0, 10), "to 80 x 24");
    }
    // Asked once only: the person may want the window as it is.
    EXPECT_EQ(view.frame(installerLike(), c.window), "");
  }
}

TEST(WindowView, BackToTheScreenOnceTheWindowIsLargeEnough) {
  WindowView view{OutputTraits{}};
  view.frame(installerLike(), {80, 25});
  // This is the view's second frame, so the message comes without a resize sequence.
  const std::string request = view.frame(installerLike(), {60, 20});
  EXPECT_FALSE(view.showsScreenIn({60, 20}));
  EXPECT_NE(request.find("enlarge"), std::string::npos);
  EXPECT_EQ(request.find("\x1b[8;"), std::string::npos);
  // Only another size redraws the request.
  EXPECT_EQ(view.frame(installerLike(), {60, 20}), "");
  EXPECT_NE(view.frame(installerLike(), {60, 19}).find("60 x 19"), std::string::npos);

  // This terminal sees a single frame, so the E must be drawn by it, one row higher than in the
  // 80x25 window.
  VirtualTerminal terminal(24, 80);
  terminal.feed(view.frame(installerLike(), {80, 24}));
  EXPECT_TRUE(view.showsScreenIn({80, 24}));
  EXPECT_EQ(terminal.rowText(1), "");
  EXPECT_EQ(terminal.rowText(23), "     E");
}

}  // namespace
}  // namespace host::terminal
