/*
 * Drives a FieldEditor through chains of calls and checks what a later call takes from the
 * editor's kept state and what from its own arguments. On entry the low byte of scanCode chooses
 * the start: 0 is fresh, 1 goes on at the kept cursor, 2 goes on at the call's column. On return
 * the same variable holds the key that ended the call, so it must be set again before the next
 * one, as start and resume do. The fixture records the screen at each key wait, so seen[n] is what
 * stood there before key n was taken.
 */
#include "field_editor_fixture.h"

// Calls that go on where an earlier one left (resumption), and calls at and
// beyond the limits the caller should keep.
namespace {

using namespace input_test;

// A character typed into the last cell ends the call and is returned as its scan code. With one
// cell the first key does that, and the cursor stays on column 38 because there is no next cell.
TEST(EditField, OneCellFieldAcrossAResumption) {
  Editor e;
  Call call{" "};
  call.capsOn = 1;
  call.row = 15;
  call.col = 38;
  e.start(call, "a");
  EXPECT_EQ(call.scanCode, 'A');
  EXPECT_EQ(call.text, "A");
  EXPECT_EQ(e.pc.cursor(), std::make_pair(15, 38));

  e.pc.setShape(0x0607);
  e.resume(call, kEnter);
  EXPECT_EQ(call.scanCode, 13);
  EXPECT_EQ(call.text, "A");
  EXPECT_EQ(call.lenOut, 1);
  ASSERT_EQ(e.seen.size(), 1u);
  EXPECT_EQ(e.seen[0].cursor, std::make_pair(15, 38));
  EXPECT_EQ(e.seen[0].attributes, repeated(kEditAttr, 1));
  EXPECT_EQ(e.fieldAttributes(), repeated(kNormAttr, 1));
}

TEST(EditField, ResumptionContinuesOnTheLastCell) {
  Editor e;
  Call call{"ABC"};
  e.start(call, {kEnd, "x"});
  EXPECT_EQ(call.scanCode, 'x');
  EXPECT_EQ(e.pc.cursor(), std::make_pair(15, 8));

  e.resume(call, "y");
  EXPECT_EQ(call.scanCode, 'y');
  EXPECT_EQ(call.text, "ABy");
  // Left goes from column 8 to 7, z lands there and moves the cursor back to 8, and w fills the
  // last cell and ends the call: ABy becomes Azw.
  e.resume(call, {kLeft, "z", "w"});
  EXPECT_EQ(call.scanCode, 'w');
  EXPECT_EQ(call.text, "Azw");
}

TEST(EditField, ResumptionUsesThisCallsTextAttributesAndNumOnly) {
  Editor e;
  Call call{"abc"};
  call.capsOn = 1;
  e.start(call, kTab);
  EXPECT_EQ(call.text, "ABC");

  Call again{"xyz"};
  again.row = 3;     // not looked at on a resumption
  again.capsOn = 0;  // nor is this: the field keeps its capitals
  again.editAttr = 0x2F;
  again.normAttr = 0x07;
  again.numOnly = 1;
  // Six keys give six waits: seen[0] comes before q, seen[1] before Alt+R, seen[2] before w,
  // seen[3] before 1, seen[4] before Alt+C and seen[5] before Enter. The w is refused like q, so 1
  // is the first character to change a cell.
  e.resume(again, {"q", kAltR, "w1", kAltC, kEnter});

  ASSERT_EQ(e.seen.size(), 6u);
  EXPECT_EQ(e.seen[0].attributes, repeated(0x2F, 3)) << "re-coloured with this call's EditAttr";
  EXPECT_EQ(e.seen[0].field, "ABC") << "the screen is not redrawn from Text";
  EXPECT_EQ(e.seen[1].field, "ABC") << "numbers only refuses q";
  EXPECT_EQ(e.seen[2].field, "XYZ") << "Alt+R draws this call's Text, upper-cased";
  EXPECT_EQ(e.seen[2].attributes, repeated(kEditAttr, 3)) << "in the fresh start's attribute";
  EXPECT_EQ(e.seen[4].field, "1YZ");
  EXPECT_EQ(e.seen[5].field, "   ");
  EXPECT_EQ(e.seen[5].attributes, repeated(kEditAttr, 3));
  EXPECT_EQ(again.text, "   ");
  // Text keeps its three blanks, but they do not count towards the length.
  EXPECT_EQ(again.lenOut, 0);
  EXPECT_EQ(e.fieldAttributes(), repeated(0x07, 3));
  // Had Alt+R obeyed this call's row, XYZ would have been drawn here on row 3.
  EXPECT_EQ(e.pc.text(3, 6, 3), "   ");
}

// A column outside the field moves to its nearer end: 2 becomes 6 and 20 becomes 10. Column 0 goes
// to the right end, in keeping with a byte counted from 0, where 0 - 1 is 255. The high byte is
// dropped, so 256 + 9 is 9.
TEST(EditField, ResumeAtColumnBringsTheColumnIntoTheField) {
  struct Case {
    std::int16_t col;
    int cursorCol;
  };
  // The field covers columns 6 to 10.
  const Case cases[] = {{.col = 2, .cursorCol = 6},      {.col = 6, .cursorCol = 6},
                        {.col = 8, .cursorCol = 8},      {.col = 10, .cursorCol = 10},
                        {.col = 20, .cursorCol = 10},    {.col = 0, .cursorCol = 10},
                        {.col = 256 + 9, .cursorCol = 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.col);
    Editor e;
    Call call{"ABCDE"};
    // Leaves the kept cursor on column 7, which no case expects, so a resumption that ignored the
    // column would fail them all.
    e.start(call, {kRight, kTab});
    call.col = c.col;
    e.resume(call, {"#", kEnter}, 2);
    EXPECT_EQ(e.seen.front().cursor, std::make_pair(15, c.cursorCol));
    std::string expected = "ABCDE";
    expected[static_cast<std::size_t>(c.cursorCol - 6)] = '#';
    EXPECT_EQ(call.text, expected);
  }
}

TEST(EditField, StartModeComesFromTheLowByte) {
  Editor e;
  Call call{"ABCDE"};
  e.start(call, {kRight, kRight, kTab});
  // 0x0101 goes on at column 8, where x replaces C. 0x0100 begins again at column 6, where y
  // replaces A.
  e.resume(call, {"x", kEnter}, 0x0101);
  EXPECT_EQ(call.text, "ABxDE");
  e.resume(call, {"y", kEnter}, 0x0100);
  EXPECT_EQ(call.text, "yBxDE") << "low byte 0 is a fresh start";
}

TEST(EditField, ResumptionWithNoFieldIsAFreshStart) {
  Editor e;
  Call call{"abc"};
  call.capsOn = 1;
  // resume does not set the fixture's idea of the field as start does, so field() needs the length
  // from here.
  e.fieldLength = 3;
  e.resume(call, {"x", kEnter});
  EXPECT_EQ(e.field(), "XBC");
  EXPECT_EQ(call.text, "XBC");
  EXPECT_EQ(e.editor.state().FieldLength, 3);
}

TEST(EditField, EmptyTextReturnsAtOnceAndChangesNothing) {
  Editor e;
  e.pc.setShape(0x0D0E);
  Call call{""};
  call.scanCode = 0;
  // The 99 and the waiting Enter are there to reveal a write to lenOut or a read of a key.
  call.lenOut = 99;
  e.pc.keys.press(kEnter);
  e.editor.EditField(call.text, call.lenOut, call.scanCode, 0, 1, 7, 0x70, 4, 9);
  EXPECT_EQ(call.scanCode, 0);
  EXPECT_EQ(call.lenOut, 99);
  EXPECT_EQ(call.text, "");
  EXPECT_EQ(e.pc.keys.remaining(), 1u) << "no key is read";
  EXPECT_EQ(e.pc.shape(), 0x0D0E);
  EXPECT_EQ(e.editor.state().FieldLength, 0);
  // The editor's own state does take the column, counted from 0: 9 - 1 = 8.
  EXPECT_EQ(e.editor.state().FirstCol, 8);
}

// Calls outside the limits that the caller should keep: nothing may be
// written outside video memory and the caller's Text keeps its length.
TEST(EditField, CallsOutsideTheLimitsStayInBounds) {
  struct Case {
    const char* name;
    std::string text;
    std::int16_t row;
    std::int16_t col;
  };
  const Case cases[] = {
      {.name = "field past the end of the row",
       .text = std::string(300, 'w'),
       .row = 25,
       .col = 70},
      {.name = "field longer than 256 cells", .text = std::string(600, 'v'), .row = 1, .col = 1},
      {.name = "row and column 0", .text = "abc", .row = 0, .col = 0},
      {.name = "row and column beyond the screen", .text = "abc", .row = 200, .col = 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e;
    std::vector<std::uint8_t> dataArea;
    for (std::uint16_t at = 0; at < 0x50; ++at) dataArea.push_back(e.pc.machine.read8(0x40, at));
    Call call{c.text};
    call.row = c.row;
    call.col = c.col;
    // The call bypasses start, whose marker cells would themselves fall outside the row, as at
    // column -1 for column 0. With length 0 the key-wait hook asks for no cells either.
    e.fieldLength = 0;
    e.pc.keys.press({kIns, "x", kEnd, kDel, kAltC, kAltR, kHome, kBackspace});
    call.scanCode = 0;
    e.editor.EditField(call.text, call.lenOut, call.scanCode, 0, 0, 7, 0x70, call.row, call.col);
    // Home puts the cursor on the first cell, where Backspace ends the call with its code 8; the
    // keys before it must not end it.
    EXPECT_EQ(call.scanCode, 8);
    EXPECT_EQ(call.text.size(), c.text.size());
    std::vector<std::uint8_t> after;
    for (std::uint16_t at = 0; at < 0x50; ++at) after.push_back(e.pc.machine.read8(0x40, at));
    EXPECT_EQ(after, dataArea) << "the BIOS data area before the cursor words is untouched";
  }
}

TEST(EditField, ResumptionWithAShortTextKeepsItsLength) {
  Editor e;
  Call call{"ABCDE"};
  e.start(call, kTab);
  // The field still has five cells while Text now has two, so neither the redraw by Alt+R nor the
  // return may go by the field's length alone.
  call.text = "XY";
  e.resume(call, {kAltR, kEnter});
  EXPECT_EQ(call.text, "XY");
  EXPECT_EQ(call.lenOut, 2);
  EXPECT_EQ(e.field(), "XY   ") << "the cells beyond the short Text are drawn blank";
}

}  // namespace
