#include "host/terminal/folded_view.h"

#include <gtest/gtest.h>

#include <string>

#include "host/terminal/frame_writer.h"
#include "test_support/virtual_terminal.h"

namespace host::terminal {
namespace {

using test_support::VirtualTerminal;

using pc::bios::ScreenSnapshot;

// A page of blanks in light grey with an underline cursor at the top left,
// as a mode set leaves it.
ScreenSnapshot blankScreen() {
  ScreenSnapshot screen;
  screen.mode = 3;
  for (auto& row : screen.characters) row.fill(' ');
  for (auto& row : screen.attributes) row.fill(0x07);
  screen.cursor = {1, 1, 0x0607, true};
  return screen;
}

void write(ScreenSnapshot& screen, int row, const std::string& text,
           std::uint8_t attribute = 0x07) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    screen.characters[static_cast<std::size_t>(row)][i] = static_cast<std::uint8_t>(text[i]);
    screen.attributes[static_cast<std::size_t>(row)][i] = attribute;
  }
}

std::string label(int row) {
  return "row " + std::to_string(row + 1);
}

// The view drawn into a window of 24 rows, as a person would see it.
class Folded : public ::testing::Test {
 protected:
  void show() { terminal_.feed(writer_.frame(view_.fold(image_), FoldedView::kRows)); }

  // The window's rows, by the screen row each shows (-1: a blank one).
  void expectRows(const std::vector<int>& rows) {
    ASSERT_EQ(rows.size(), std::size_t(FoldedView::kRows));
    for (int row = 0; row < FoldedView::kRows; ++row) {
      std::string text = terminal_.rowText(row);
      // The label only, without what follows it or a mark at the end.
      text = text.substr(0, text.find_first_not_of("row 0123456789"));
      while (!text.empty() && text.back() == ' ') text.pop_back();
      EXPECT_EQ(text, rows[row] < 0 ? "" : label(rows[row])) << "window row " << row;
    }
  }

  static std::vector<int> without(int hidden) {
    std::vector<int> rows;
    for (int row = 0; row < ScreenSnapshot::kRows; ++row) {
      if (row != hidden) rows.push_back(row);
    }
    return rows;
  }

  ScreenSnapshot image_ = blankScreen();
  FoldedView view_;
  FrameWriter writer_{OutputTraits{}};
  VirtualTerminal terminal_{24, 80};
};

TEST_F(Folded, ABlankRowIsLeftOutAndStaysOutWhileBlank) {
  // The installer's screens: a title on rows 1 and 2, nothing on row 3, and
  // text down to row 25.
  for (int row : {0, 1, 3, 14, 24}) write(image_, row, label(row));
  image_.cursor.row = 15;
  image_.cursor.column = 9;
  show();
  std::vector<int> rows(24, -1);
  rows[0] = 0, rows[1] = 1, rows[2] = 3, rows[13] = 14, rows[23] = 24;
  expectRows(rows);
  EXPECT_EQ(view_.hiddenRow(), 2);
  EXPECT_EQ(terminal_.cursorRow(), 13);
  EXPECT_EQ(terminal_.cursorColumn(), 8);

  // A message on rows 23 and 24 does not move the view.
  write(image_, 22, label(22));
  write(image_, 23, label(23), 0x0F);
  show();
  rows[21] = 22, rows[22] = 23;
  expectRows(rows);

  // Once the row left out shows something, another blank row goes instead.
  write(image_, 2, label(2));
  show();
  EXPECT_EQ(view_.hiddenRow(), 4);
  rows = std::vector<int>(24, -1);
  for (int row : {0, 1, 2, 3}) rows[row] = row;
  rows[13] = 14, rows[21] = 22, rows[22] = 23, rows[23] = 24;
  expectRows(rows);
  // No mark where nothing is hidden.
  EXPECT_NE(terminal_.cell(4, 79).glyph, U'\u25B2');
}

TEST_F(Folded, TheCursorsRowIsNeverLeftOut) {
  write(image_, 0, label(0));
  image_.cursor.row = 2;
  image_.cursor.column = 1;
  show();
  EXPECT_EQ(view_.hiddenRow(), 2);
  EXPECT_EQ(terminal_.cursorRow(), 1);
  image_.cursor.visible = false;
  show();
  EXPECT_EQ(view_.hiddenRow(), 2);  // still blank: the view does not jump
}

TEST_F(Folded, WithNoBlankRowTheRowUnchangedLongestGoesWithAMark) {
  for (int row = 0; row < ScreenSnapshot::kRows; ++row) write(image_, row, label(row));
  image_.cursor.row = 1;
  show();
  // All alike so far: the first row not the cursor's.
  EXPECT_EQ(view_.hiddenRow(), 1);
  expectRows(without(1));
  EXPECT_EQ(terminal_.cell(1, 79).glyph, U'\u25B2');
  EXPECT_TRUE(terminal_.cell(1, 79).reverse || terminal_.cell(1, 79).background == 7);

  // The row that changes comes into view; one unchanged goes.
  write(image_, 1, label(1) + " again");
  show();
  EXPECT_EQ(view_.hiddenRow(), 2);
  expectRows(without(2));
  EXPECT_EQ(terminal_.rowText(1), label(1) + " again");
  EXPECT_EQ(terminal_.cell(1, 79).glyph, U' ');
  EXPECT_EQ(terminal_.cell(2, 79).glyph, U'\u25B2');

  // Every row but the last changes: the last goes, marked on the row above.
  for (int row = 0; row < ScreenSnapshot::kRows - 1; ++row) write(image_, row, label(row) + "!");
  show();
  EXPECT_EQ(view_.hiddenRow(), 24);
  EXPECT_EQ(terminal_.cell(23, 79).glyph, U'\u25BC');
  EXPECT_EQ(terminal_.rowText(23).substr(0, 7), label(23) + "!");
}

}  // namespace
}  // namespace host::terminal
