#include "test_support/screen_check.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace test_support {
namespace {

// 25 blank rows of 80 cells in light grey on black, the screen after a clear.
ScreenCells blankScreen() {
  ScreenCells cells;
  cells.rows.assign(25, std::string(80, ' '));
  cells.attributes.assign(25, std::vector<int>(80, 0x07));
  return cells;
}

const std::string kBlankText(26, '\n');
const std::string kBlankColours(26, '\n');

// The check is only worth its name if a single cell anywhere fails it,
// blank cells and the last column included.
TEST(ExpectScreen, OneStrayCellAnywhereFails) {
  struct Case {
    const char* what;
    std::function<void(ScreenCells&)> change;
    const char* reported;
  };
  const Case cases[] = {
      {.what = "a glyph in the last cell",
       .change = [](ScreenCells& s) { s.rows[24][79] = 'x'; },
       .reported = "row 25 text"},
      {.what = "a colour on a blank cell",
       .change = [](ScreenCells& s) { s.attributes[11][79] = 0x70; },
       .reported = "row 12 colours"},
      {.what = "a colour the legend lacks",
       .change = [](ScreenCells& s) { s.attributes[0][0] = 0x1E; },
       .reported = "column 1: 1Eh"},
      {.what = "a row one cell short",
       .change = [](ScreenCells& s) { s.rows[3].pop_back(); },
       .reported = "row 4 is not 80 cells wide"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenCells screen = blankScreen();
    c.change(screen);
    EXPECT_NONFATAL_FAILURE(expectScreen(screen, kBlankText, kBlankColours), c.reported);
  }
}

TEST(ExpectScreen, ReadsLiteralRowsAndColourLetters) {
  ScreenCells screen = blankScreen();
  screen.rows[1] = "  \u2500\u2500" + std::string(76, ' ');
  screen.attributes[1][2] = 0x0F;
  screen.attributes[1][3] = 0x70;
  expectScreen(screen, "\n\n  \u2500\u2500\n" + std::string(23, '\n'),
               "\n\n..W#\n" + std::string(23, '\n'));
}

}  // namespace
}  // namespace test_support
