/*
 * Compares a captured text screen with rows and colours written as string literals, and fails the
 * running test on any difference. The literals are split into lines; colour letters become
 * attribute numbers for the comparison, and attributes become letters again for the message. Both
 * directions read one legend, so a found screen prints in the notation a test is written in.
 */
#include "test_support/screen_check.h"

#include <gtest/gtest.h>

#include <sstream>

namespace test_support {

namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;

struct Colour {
  char letter;
  int attribute;
};
// Lookups take the first match, so letters and attributes must each stay unique. '?' must stay
// out, as it marks an unknown attribute, and '.' must stay 0x07, the value expectScreen gives to
// cells left out.
constexpr Colour kLegend[] = {
    {.letter = '.', .attribute = 0x07},
    {.letter = 'W', .attribute = 0x0F},
    {.letter = '#', .attribute = 0x70},
};

// The letter of an attribute, or '?' for one the legend does not name.
char letterOf(int attribute) {
  for (const Colour& colour : kLegend) {
    if (colour.attribute == attribute) return colour.letter;
  }
  return '?';
}

// Returns -1 for a letter outside the legend.
int attributeOf(char letter) {
  for (const Colour& colour : kLegend) {
    if (colour.letter == letter) return colour.attribute;
  }
  return -1;
}

// A final newline ends the last line and starts no other: of 26 newlines the first is skipped and
// the rest give 25 empty lines.
std::vector<std::string> linesOf(std::string_view block) {
  if (!block.empty() && block.front() == '\n') block.remove_prefix(1);
  std::vector<std::string> lines;
  while (!block.empty()) {
    const auto end = block.find('\n');
    lines.emplace_back(block.substr(0, end));
    // Without this, npos + 1 would wrap to 0, nothing would be removed and the loop would not end.
    if (end == std::string_view::npos) break;
    block.remove_prefix(end + 1);
  }
  return lines;
}

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A row's attributes as legend letters, trailing light grey cut; attributes
// the legend lacks are listed after the letters.
std::string coloursOf(const std::vector<int>& attributes) {
  std::string letters;
  std::string unknown;
  for (std::size_t column = 0; column < attributes.size(); ++column) {
    const char letter = letterOf(attributes[column]);
    letters += letter;
    if (letter == '?') {
      // A new stream for each note keeps std::hex from reaching the next column number. 0x1E in
      // the first cell reads "column 1: 1Eh".
      std::ostringstream note;
      note << " column " << column + 1 << ": " << std::hex << std::uppercase << attributes[column]
           << "h";
      unknown += note.str();
    }
  }
  while (!letters.empty() && letters.back() == '.') letters.pop_back();
  return letters + unknown;
}

}  // namespace

ScreenCells cellsOf(const pc::bios::ScreenSnapshot& snapshot) {
  ScreenCells cells;
  for (int row = 0; row < pc::bios::ScreenSnapshot::kRows; ++row) {
    cells.rows.push_back(snapshot.rowText(row));
    cells.attributes.emplace_back(snapshot.attributes[row].begin(), snapshot.attributes[row].end());
  }
  return cells;
}

std::vector<std::string> glyphsOf(std::string_view utf8) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the length: 0xE2, which begins U+2500, gives 3. The text must be valid
    // UTF-8.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    out.emplace_back(utf8.substr(i, length));
    i += length;
  }
  return out;
}

void expectScreen(const ScreenCells& actual, std::string_view text, std::string_view colours) {
  const std::vector<std::string> textLines = linesOf(text);
  const std::vector<std::string> colourLines = linesOf(colours);
  // The row counts are asserted first because the loop below indexes all four vectors by row.
  ASSERT_EQ(textLines.size(), static_cast<std::size_t>(kRows))
      << "the expected text is not 25 rows";
  ASSERT_EQ(colourLines.size(), static_cast<std::size_t>(kRows))
      << "the expected colours are not 25 rows";
  ASSERT_EQ(actual.rows.size(), static_cast<std::size_t>(kRows)) << "the screen is not 25 rows";
  ASSERT_EQ(actual.attributes.size(), static_cast<std::size_t>(kRows));

  std::ostringstream differences;
  for (int row = 0; row < kRows; ++row) {
    const std::string found = trimmed(actual.rows[row]);
    // Counts glyphs, not bytes, on the untrimmed row: two line glyphs and 78 blanks are 84 bytes
    // but 80 cells.
    if (glyphsOf(actual.rows[row]).size() != kColumns) {
      differences << "row " << row + 1 << " is not " << kColumns << " cells wide\n";
    }
    if (found != trimmed(textLines[row])) {
      differences << "row " << row + 1 << " text\n  expected |" << trimmed(textLines[row])
                  << "|\n  found    |" << found << "|\n";
    }
    std::vector<int> expected(kColumns, 0x07);
    for (std::size_t column = 0; column < colourLines[row].size(); ++column) {
      // The bound comes first, so a letter past column 80 is reported and never written.
      if (column >= expected.size() || attributeOf(colourLines[row][column]) < 0) {
        differences << "row " << row + 1 << " colours: no cell or no colour '"
                    << colourLines[row][column] << "' at column " << column + 1 << "\n";
        break;
      }
      expected[column] = attributeOf(colourLines[row][column]);
    }
    if (actual.attributes[row] != expected) {
      differences << "row " << row + 1 << " colours\n  expected |" << coloursOf(expected)
                  << "|\n  found    |" << coloursOf(actual.attributes[row]) << "|\n";
    }
  }
  if (differences.str().empty()) return;

  std::ostringstream screen;
  screen << "the screen found, text:\n";
  for (const std::string& row : actual.rows) screen << trimmed(row) << "\n";
  screen << "colours:\n";
  for (const std::vector<int>& row : actual.attributes) screen << coloursOf(row) << "\n";
  // One non-fatal failure carries all the differences, and the calling test goes on.
  ADD_FAILURE() << differences.str() << screen.str();
}

}  // namespace test_support
