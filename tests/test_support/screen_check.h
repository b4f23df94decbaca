#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pc/bios/text_screen.h"

namespace test_support {

// A text screen as a test compares it: rows of glyphs as UTF-8 and the
// attribute of every cell, row by row from the top.
struct ScreenCells {
  std::vector<std::string> rows;
  std::vector<std::vector<int>> attributes;
};

ScreenCells cellsOf(const pc::bios::ScreenSnapshot& snapshot);

// The glyphs of a UTF-8 row, one string per cell.
std::vector<std::string> glyphsOf(std::string_view utf8);

// Checks the whole screen, every one of its 25 rows and 2000 cells, so that a
// stray character or colour anywhere fails the test.
//
// `text` holds the 25 rows as literal lines, one per line of the string; a
// leading newline is skipped so that a raw string can start on its own line,
// and a row's trailing blanks may be left out. `colours` holds 25 lines of
// one letter per cell from column 1:
//   .  light grey on black (7), also every cell a line leaves out
//   W  bright white on black (15)
//   #  black on light grey (112)
// so an all light grey row is an empty line. On a mismatch the test fails
// with every differing row, and the screen found is printed in the same form
// for the test's author to compare.
void expectScreen(const ScreenCells& actual, std::string_view text, std::string_view colours);

}  // namespace test_support
