/*
 * Drives a text field editor with key strokes on an emulated PC and compares the returned text,
 * length and end code with the screen. Editor wires machine, video and editor together and takes a
 * snapshot before each key that the wait hands over, so intermediate states can be checked too.
 * start() begins a field and notes its place for the later screen checks; resume() goes on with
 * the field that the editor still holds. The screen is the working copy: Text feeds it on a fresh
 * start and on Alt+R, and gets the result when the call returns.
 */
#include "input/field_editor.h"

#include <gtest/gtest.h>

#include "input_pc.h"

namespace {

using namespace input_test;

// The editing and the normal attribute differ, so comparing attributes tells a field still being
// edited from one that has been handed back.
constexpr std::uint8_t kEditAttr = 0x70;
constexpr std::uint8_t kNormAttr = 0x1F;
constexpr std::uint8_t kMarkAttr = 0x4E;
// Calls and screen checks count rows and columns from 1, while the editor's state counts from 0:
// this place appears there as row 14, column 5.
constexpr std::int16_t kRow = 15;
constexpr std::int16_t kCol = 6;

// One call of the editor with everything the caller passes and gets back.
struct Call {
  std::string text;
  // Goes in as the start mode and comes back as the key that ended the call. In the low byte, 0
  // starts afresh, 1 resumes at the kept cursor and 2 resumes at the column in col. On return, a
  // key with a character gives its code (Enter 13), and one without gives its negated scan code
  // (Left, 0x4B, gives -75).
  std::int16_t scanCode = 0;
  // No length can be -1, so a call that fails to set the length is noticed.
  std::int16_t lenOut = -1;
  std::int16_t numOnly = 0;
  std::int16_t capsOn = 0;
  std::int16_t normAttr = kNormAttr;
  std::int16_t editAttr = kEditAttr;
  std::int16_t row = kRow;
  std::int16_t col = kCol;
};

// What the screen showed each time the editor waited for a key.
struct Seen {
  std::uint16_t shape = 0;
  std::pair<int, int> cursor;
  std::string field;
  std::vector<std::uint8_t> attributes;
};

// Members are built in the order they stand here: video needs pc.machine and editor needs video,
// so moving one up would hand over an object that is not built yet.
struct Editor {
  InputPc pc;
  screen::Video video{pc.machine};
  input::FieldEditor editor{video};
  std::vector<Seen> seen;
  int fieldRow = kRow;
  int fieldCol = kCol;
  int fieldLength = 0;

  explicit Editor(std::string_view preset = "vga") : pc(preset) {
    // The probe runs before a key leaves the queue, so seen[0] is the screen before the first key
    // and seen[i] shows the effect of the i keys before it. It captures the address of this
    // object, so an Editor has to stay where it was built.
    pc.keys.onWait = [this] {
      seen.push_back({pc.shape(), pc.cursor(activePage()),
                      pc.text(fieldRow, fieldCol, fieldLength, activePage()),
                      pc.attributes(fieldRow, fieldCol, fieldLength, activePage())});
    };
  }

  // The byte at 0040:0062 is where the BIOS keeps the active display page. Asking for it each time
  // keeps the helpers on the right page after a test has called showPage.
  std::uint8_t activePage() const { return pc.machine.read8(0x40, 0x62); }

  // A fresh start at the call's row and column; marks the cells on either
  // side so that a stray write shows.
  void start(Call& call, const Keys& keys) {
    // Field place and length are taken from the call here and kept for later resumptions, whose
    // own row and column may differ from where the field really is.
    fieldRow = call.row;
    fieldCol = call.col;
    fieldLength = static_cast<int>(call.text.size());
    // The marks need a free cell on both sides: column 6 with five cells puts them in columns 5
    // and 11. Tests with an empty text or a place off the screen therefore call EditField
    // directly.
    pc.fill(fieldRow, fieldCol - 1, 1, '<', kMarkAttr, activePage());
    pc.fill(fieldRow, fieldCol + fieldLength, 1, '>', kMarkAttr, activePage());
    call.scanCode = 0;
    run(call, keys);
  }
  // Leaves the marks and the remembered place alone. EditField overwrites scanCode with the end
  // code, so the mode has to be set again before each resumption.
  void resume(Call& call, const Keys& keys, std::int16_t mode = 1) {
    call.scanCode = mode;
    run(call, keys);
  }
  void run(Call& call, const Keys& keys) {
    // Clearing first makes the indexes into seen count from this call. Keys are not cleared:
    // press() appends, so strokes that an earlier call left unread come before the new ones.
    seen.clear();
    pc.keys.press(keys);
    editor.EditField(call.text, call.lenOut, call.scanCode, call.numOnly, call.capsOn,
                     call.normAttr, call.editAttr, call.row, call.col);
  }

  std::string field() { return pc.text(fieldRow, fieldCol, fieldLength, activePage()); }
  std::vector<std::uint8_t> fieldAttributes() {
    return pc.attributes(fieldRow, fieldCol, fieldLength, activePage());
  }
  std::string neighbours() {
    return pc.text(fieldRow, fieldCol - 1, 1, activePage()) +
           pc.text(fieldRow, fieldCol + fieldLength, 1, activePage());
  }
};

// Each row is one fresh start, ended by its last key. A call that ends too early leaves keys in
// the queue, which the count at the end of the loop shows; one that wants more keys gets a
// KeysExhausted exception instead of hanging.
TEST(EditField, KeysOfOneCall) {
  struct Case {
    const char* name;
    std::string text;
    Keys keys;
    std::int16_t scanCode;
    std::string textOut;
    // Counts up to the last cell that is not a blank, not up to the cursor. "A B  " gives 3,
    // because the inner blank counts and the two trailing ones do not.
    std::int16_t lenOut;
    int cursorCol;  // on the screen, 1-based
    std::int16_t capsOn = 0;
    std::int16_t numOnly = 0;
    // The shape found at entry picks the starting mode: 0x0607 starts in overwrite, 0x0007 in
    // insert. Rows that need insert from the first key set it here instead of pressing Ins.
    std::uint16_t entryShape = 0x0607;
  };
  const Case cases[] = {
      {.name = "one cell takes a letter upper-cased and ends",
       .text = " ",
       .keys = "d",
       .scanCode = 'D',
       .textOut = "D",
       .lenOut = 1,
       .cursorCol = 6,
       .capsOn = 1},
      {.name = "typing in the last cell ends with its code",
       .text = "abc",
       .keys = {kRight, kRight, "q"},
       .scanCode = 'Q',
       .textOut = "ABQ",
       .lenOut = 3,
       .cursorCol = 8,
       .capsOn = 1},
      {.name = "overwrite in the middle",
       .text = "HELLO",
       .keys = {kRight, "a", kEnter},
       .scanCode = 13,
       .textOut = "HaLLO",
       .lenOut = 5,
       .cursorCol = 8},
      {.name = "insert on a full field drops the last cell",
       .text = "ABCDE",
       .keys = {"z", kEnter},
       .scanCode = 13,
       .textOut = "zABCD",
       .lenOut = 5,
       .cursorCol = 7,
       .capsOn = 0,
       .numOnly = 0,
       .entryShape = 0x0007},
      {.name = "insert in the last cell moves nothing",
       .text = "ABCDE",
       .keys = {kEnd, "z"},
       .scanCode = 'z',
       .textOut = "ABCDz",
       .lenOut = 5,
       .cursorCol = 10,
       .capsOn = 0,
       .numOnly = 0,
       .entryShape = 0x0007},
      {.name = "Ins switches to insert",
       .text = "ABCDE",
       .keys = {kIns, kRight, "z", kEnter},
       .scanCode = 13,
       .textOut = "AzBCD",
       .lenOut = 5,
       .cursorCol = 8},
      {.name = "Ins twice is overwrite again",
       .text = "ABCDE",
       .keys = {kIns, kIns, "z", kEnter},
       .scanCode = 13,
       .textOut = "zBCDE",
       .lenOut = 5,
       .cursorCol = 7},
      {.name = "Backspace on the first cell",
       .text = "ABC",
       .keys = kBackspace,
       .scanCode = 8,
       .textOut = "ABC",
       .lenOut = 3,
       .cursorCol = 6},
      {.name = "Backspace closes up the field",
       .text = "ABCDE",
       .keys = {kRight, kRight, kBackspace, kEnter},
       .scanCode = 13,
       .textOut = "ACDE ",
       .lenOut = 4,
       .cursorCol = 7},
      {.name = "Del at the cursor",
       .text = "ABCDE",
       .keys = {kRight, kDel, kEnter},
       .scanCode = 13,
       .textOut = "ACDE ",
       .lenOut = 4,
       .cursorCol = 7},
      {.name = "Del on the last cell",
       .text = "ABCDE",
       .keys = {kEnd, kDel, kEnter},
       .scanCode = 13,
       .textOut = "ABCD ",
       .lenOut = 4,
       .cursorCol = 10},
      {.name = "Left on the first cell",
       .text = "AB",
       .keys = kLeft,
       .scanCode = -75,
       .textOut = "AB",
       .lenOut = 2,
       .cursorCol = 6},
      {.name = "Left after a move",
       .text = "AB",
       .keys = {kRight, kLeft, kLeft},
       .scanCode = -75,
       .textOut = "AB",
       .lenOut = 2,
       .cursorCol = 6},
      {.name = "Right on the last cell",
       .text = "AB",
       .keys = {kRight, kRight},
       .scanCode = -77,
       .textOut = "AB",
       .lenOut = 2,
       .cursorCol = 7},
      {.name = "Up arrow",
       .text = "AB",
       .keys = kUp,
       .scanCode = -72,
       .textOut = "AB",
       .lenOut = 2,
       .cursorCol = 6},
      {.name = "F1",
       .text = "AB",
       .keys = kF1,
       .scanCode = -59,
       .textOut = "AB",
       .lenOut = 2,
       .cursorCol = 6},
      {.name = "Tab",
       .text = "AB",
       .keys = {kRight, kTab},
       .scanCode = 9,
       .textOut = "AB",
       .lenOut = 2,
       .cursorCol = 7},
      {.name = "Esc",
       .text = "AB",
       .keys = kEsc,
       .scanCode = 27,
       .textOut = "AB",
       .lenOut = 2,
       .cursorCol = 6},
      {.name = "Ctrl+A",
       .text = "AB",
       .keys = kCtrlA,
       .scanCode = 1,
       .textOut = "AB",
       .lenOut = 2,
       .cursorCol = 6},
      {.name = "both codes zero",
       .text = "AB",
       .keys = kNull,
       .scanCode = 0,
       .textOut = "AB",
       .lenOut = 2,
       .cursorCol = 6},
      {.name = "End on a blank field",
       .text = "     ",
       .keys = {kEnd, kEnter},
       .scanCode = 13,
       .textOut = "     ",
       .lenOut = 0,
       .cursorCol = 6},
      {.name = "End on a full field",
       .text = "ABCDE",
       .keys = {kEnd, kEnter},
       .scanCode = 13,
       .textOut = "ABCDE",
       .lenOut = 5,
       .cursorCol = 10},
      {.name = "End after the last non-blank",
       .text = "AB   ",
       .keys = {kEnd, kEnter},
       .scanCode = 13,
       .textOut = "AB   ",
       .lenOut = 2,
       .cursorCol = 8},
      {.name = "End counts inner blanks",
       .text = "A B  ",
       .keys = {kEnd, kEnter},
       .scanCode = 13,
       .textOut = "A B  ",
       .lenOut = 3,
       .cursorCol = 9},
      {.name = "only the byte 32 is a blank",
       .text = std::string("A\0\0", 3),
       .keys = {kEnd, kEnter},
       .scanCode = 13,
       .textOut = std::string("A\0\0", 3),
       .lenOut = 3,
       .cursorCol = 8},
      {.name = "Home",
       .text = "ABCDE",
       .keys = {kEnd, kHome, "x", kEnter},
       .scanCode = 13,
       .textOut = "xBCDE",
       .lenOut = 5,
       .cursorCol = 7},
      {.name = "Alt+C then Enter",
       .text = "ABCDE",
       .keys = {kRight, kAltC, kEnter},
       .scanCode = 13,
       .textOut = "     ",
       .lenOut = 0,
       .cursorCol = 6},
      {.name = "Alt+C then typing",
       .text = "ABCDE",
       .keys = {kAltC, "hi", kEnter},
       .scanCode = 13,
       .textOut = "hi   ",
       .lenOut = 2,
       .cursorCol = 8},
      {.name = "Alt+R restores the text and keeps the cursor",
       .text = "abcde",
       .keys = {"xy", kAltR, kEnter},
       .scanCode = 13,
       .textOut = "ABCDE",
       .lenOut = 5,
       .cursorCol = 8,
       .capsOn = 1},
      {.name = "numbers only",
       .text = "          ",
       .keys = {"1x,-+.Ee9", kEnter},
       .scanCode = 13,
       .textOut = "1-+.Ee9   ",
       .lenOut = 7,
       .cursorCol = 13,
       .capsOn = 0,
       .numOnly = 1},
      {.name = "numbers only with capitals",
       .text = "          ",
       .keys = {"1x,-+.Ee9", kEnter},
       .scanCode = 13,
       .textOut = "1-+.EE9   ",
       .lenOut = 7,
       .cursorCol = 13,
       .capsOn = 1,
       .numOnly = 1},
      {.name = "numbers only looks at the low byte",
       .text = "   ",
       .keys = {"a7", kEnter},
       .scanCode = 13,
       .textOut = "7  ",
       .lenOut = 1,
       .cursorCol = 7,
       .capsOn = 0,
       .numOnly = 0x0101},
      {.name = "other values are not numbers only",
       .text = "   ",
       .keys = {"a7", kEnter},
       .scanCode = 13,
       .textOut = "a7 ",
       .lenOut = 2,
       .cursorCol = 8,
       .capsOn = 0,
       .numOnly = 2},
      {.name = "capitals draw a to z only",
       .text = "`{\x84"
               "bc",
       .keys = kEnter,
       .scanCode = 13,
       .textOut = "`{\x84"
                  "BC",
       .lenOut = 5,
       .cursorCol = 6,
       .capsOn = 1},
      {.name = "capitals type a to z only",
       .text = "     ",
       .keys = {"`{\x84z", kEnter},
       .scanCode = 13,
       .textOut = "`{\x84Z ",
       .lenOut = 4,
       .cursorCol = 10,
       .capsOn = 1},
      {.name = "capitals look at the low byte",
       .text = "ab",
       .keys = {"c", kEnter},
       .scanCode = 13,
       .textOut = "CB",
       .lenOut = 2,
       .cursorCol = 7,
       .capsOn = 0x0101},
      {.name = "control codes are drawn as they are",
       .text = "\x01\x1B",
       .keys = kEnter,
       .scanCode = 13,
       .textOut = "\x01\x1B",
       .lenOut = 2,
       .cursorCol = 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new Editor for each row keeps insert mode, the remembered field and the marks of one row
    // out of the next.
    Editor e;
    e.pc.setShape(c.entryShape);
    Call call{c.text};
    call.capsOn = c.capsOn;
    call.numOnly = c.numOnly;
    e.start(call, c.keys);

    EXPECT_EQ(call.scanCode, c.scanCode);
    EXPECT_EQ(call.text, c.textOut);
    EXPECT_EQ(call.lenOut, c.lenOut);
    EXPECT_EQ(e.field(), c.textOut);
    // On return the whole field must have changed from the editing to the normal attribute,
    // including cells that no key touched.
    EXPECT_EQ(e.fieldAttributes(), repeated(kNormAttr, e.fieldLength));
    EXPECT_EQ(e.neighbours(), "<>");
    EXPECT_EQ(e.pc.cursor(), std::make_pair(int{kRow}, c.cursorCol));
    EXPECT_EQ(e.pc.shape(), c.entryShape);
    EXPECT_EQ(e.pc.keys.remaining(), 0u);
    // CursorAt packs the 0-based row into the high byte and the 0-based column into the low byte:
    // row 15, column 6 becomes 14 * 256 + 5, or 0x0E05.
    EXPECT_EQ(e.editor.state().CursorAt, ((kRow - 1) << 8) | (c.cursorCol - 1));
  }
}

// Two keys give two snapshots: the field as first drawn, already in capitals, and the field after
// x has replaced P. The state is read after the return, so these values outlive the call, which is
// what a resumption builds on.
TEST(EditField, FreshStartDrawsInEditAttrAndRemembersTheField) {
  Editor e;
  e.pc.setShape(0x0C0D);
  Call call{"path"};
  call.capsOn = 1;
  e.start(call, {"x", kEnter});

  ASSERT_EQ(e.seen.size(), 2u);
  EXPECT_EQ(e.seen[0].field, "PATH");
  EXPECT_EQ(e.seen[0].attributes, repeated(kEditAttr, 4));
  EXPECT_EQ(e.seen[0].cursor, std::make_pair(15, 6));
  EXPECT_EQ(e.seen[1].field, "XATH");
  EXPECT_EQ(e.seen[1].cursor, std::make_pair(15, 7));

  const input::EditorState& s = e.editor.state();
  EXPECT_EQ(s.FieldAttr, kEditAttr);
  EXPECT_EQ(s.FieldCaps, 1);
  EXPECT_EQ(s.FirstCol, 5);
  EXPECT_EQ(s.LastCol, 8);
  EXPECT_EQ(s.InsertMode, 0);
  // These are byte offsets within the page. A row takes 160 bytes and a cell two, character and
  // attribute, so row 14, column 5 is 2240 + 10, and the last of the four cells, column 8, is 2240
  // + 16.
  EXPECT_EQ(s.FirstCell, 14 * 160 + 10);
  EXPECT_EQ(s.LastCell, 14 * 160 + 16);
  EXPECT_EQ(s.FieldLength, 4);
  EXPECT_EQ(s.RowBytes, 160);
  EXPECT_EQ(s.Page, 0);
  EXPECT_EQ(s.PageBase, 0xB800);
  EXPECT_EQ(s.CursorAt, 0x0E06);
  EXPECT_EQ(s.SavedShape, 0x0C0D);
}

// The entry shape decides just the starting mode, while the display decides the two shapes used
// during editing. On the vga rows the boundary lies between 0x0307, whose end line is 4 past its
// start and which starts in insert, and 0x0306, where the distance is 3 and editing starts in
// overwrite.
TEST(EditField, CursorShapesByEntryShapeAndDisplay) {
  struct Case {
    const char* preset;
    std::uint16_t entry;
    std::uint8_t insertMode;
    std::uint16_t overwriteShape;
    std::uint16_t insertShape;
  };
  const Case cases[] = {
      {.preset = "vga",
       .entry = 0x0607,
       .insertMode = 0,
       .overwriteShape = 0x0607,
       .insertShape = 0x0307},
      {.preset = "vga",
       .entry = 0x0C0D,
       .insertMode = 0,
       .overwriteShape = 0x0607,
       .insertShape = 0x0307},
      {.preset = "vga",
       .entry = 0x0007,
       .insertMode = 1,
       .overwriteShape = 0x0607,
       .insertShape = 0x0307},
      {.preset = "vga",
       .entry = 0x0307,
       .insertMode = 1,
       .overwriteShape = 0x0607,
       .insertShape = 0x0307},
      {.preset = "vga",
       .entry = 0x0306,
       .insertMode = 0,
       .overwriteShape = 0x0607,
       .insertShape = 0x0307},
      {.preset = "vga",
       .entry = 0x0090,
       .insertMode = 0,
       .overwriteShape = 0x0607,
       .insertShape = 0x0307},
      {.preset = "vga",
       .entry = 0x2707,
       .insertMode = 0,
       .overwriteShape = 0x0607,
       .insertShape = 0x0307},
      {.preset = "cga",
       .entry = 0x0007,
       .insertMode = 1,
       .overwriteShape = 0x0607,
       .insertShape = 0x0307},
      {.preset = "ega-mono",
       .entry = 0x0B0C,
       .insertMode = 0,
       .overwriteShape = 0x0607,
       .insertShape = 0x0307},
      {.preset = "mda",
       .entry = 0x0B0C,
       .insertMode = 0,
       .overwriteShape = 0x0C0D,
       .insertShape = 0x060D},
      {.preset = "mda",
       .entry = 0x000D,
       .insertMode = 1,
       .overwriteShape = 0x0C0D,
       .insertShape = 0x060D},
      {.preset = "hercules",
       .entry = 0x0B0C,
       .insertMode = 0,
       .overwriteShape = 0x0C0D,
       .insertShape = 0x060D},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.preset << " " << std::hex << c.entry);
    Editor e(c.preset);
    e.pc.setShape(c.entry);
    Call call{"AB"};
    // The x shows the starting mode in the text: on "AB", insert gives "xA" and overwrite "xB". It
    // lands in the first of two cells, so the call goes on, and the two Ins keys then flip the
    // mode and flip it back.
    e.start(call, {"x", kIns, kIns, kEnter});

    EXPECT_EQ(e.editor.state().SavedShape, c.entry);
    const std::uint16_t first = c.insertMode ? c.insertShape : c.overwriteShape;
    const std::uint16_t flipped = c.insertMode ? c.overwriteShape : c.insertShape;
    ASSERT_EQ(e.seen.size(), 4u);
    EXPECT_EQ(e.seen[0].shape, first);
    EXPECT_EQ(e.seen[1].shape, first);
    EXPECT_EQ(e.seen[2].shape, flipped) << "Ins changes the shape at once";
    EXPECT_EQ(e.seen[3].shape, first);
    EXPECT_EQ(e.pc.shape(), c.entry) << "the found shape comes back";
    EXPECT_EQ(call.text, c.insertMode ? "xA" : "xB");
  }
}

// Counts the cursor placements (video function 02h) that a call makes.
struct Placements : pc::InterruptObserver {
  int count = 0;
  void requested(std::uint8_t number, const pc::Registers& in) override {
    // AH selects the video function, so requests to interrupt 10h for other services, such as
    // setting the cursor shape, are not counted.
    if (number == 0x10 && in.ah() == 0x02) ++count;
  }
  void answered(std::uint8_t, const pc::Registers&, const pc::Registers&) override {}
};

// Tells by counting which keys pass through the cursor placement again. There is one placement
// before the first wait, and a key that goes back through it adds one: Home makes 2, while Alt+R
// stays at 1 although it redraws the field.
TEST(EditField, AltRAndARefusedCharacterGoStraightBackToTheKeyboard) {
  struct Case {
    const char* name;
    Keys keys;
    int placements;
  };
  const Case cases[] = {
      {.name = "Enter alone", .keys = kEnter, .placements = 1},
      {.name = "Home", .keys = {kHome, kEnter}, .placements = 2},
      {.name = "Alt+R", .keys = {kAltR, kEnter}, .placements = 1},
      {.name = "refused character", .keys = {"x", kEnter}, .placements = 1},
      {.name = "taken character", .keys = {"7", kEnter}, .placements = 2},
      {.name = "Ins", .keys = {kIns, kEnter}, .placements = 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e;
    Placements placements;
    e.pc.machine.addObserver(placements);
    Call call{"123"};
    // Numbers only is what splits the two character rows: x is refused and 7 is taken.
    call.numOnly = 1;
    e.start(call, c.keys);
    // Locals are destroyed in reverse order, so placements goes before e. Taking it out here keeps
    // the machine from holding an observer that no longer exists.
    e.pc.machine.removeObserver(placements);
    EXPECT_EQ(placements.count, c.placements);
  }
}

TEST(EditField, ShapeAfterAReturnIsTheFoundOneAlsoAfterIns) {
  Editor e;
  e.pc.setShape(0x2707);
  Call call{"ABC"};
  e.start(call, {kIns, kTab});
  EXPECT_EQ(e.seen.back().shape, 0x0307);
  EXPECT_EQ(e.pc.shape(), 0x2707);

  // Gives the screen a shape other than the saved 0x2707, so the last check can tell which of the
  // two the resumed call puts back.
  e.pc.setShape(0x0607);
  e.resume(call, {"z", kEnter});
  EXPECT_EQ(e.seen.front().shape, 0x0307) << "insert mode lasts across a resumption";
  EXPECT_EQ(call.text, "zAB");
  EXPECT_EQ(e.pc.shape(), 0x2707) << "the shape of the fresh start, not the one at the resumption";
}

// In a field of one cell the first cell is also the last, so a single accepted character ends the
// call and the cursor stays on it. The resumption must find that same cell, colour it for editing
// again and return it to normal.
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

// A character typed in the last cell ends the call but leaves the cursor there, so y replaces x.
// In the third call Left moves to the middle cell, z fills it and steps back to the last one, and
// w ends the call: "ABy" becomes "Azy" and then "Azw".
TEST(EditField, ResumptionContinuesOnTheLastCell) {
  Editor e;
  Call call{"ABC"};
  e.start(call, {kEnd, "x"});
  EXPECT_EQ(call.scanCode, 'x');
  EXPECT_EQ(e.pc.cursor(), std::make_pair(15, 8));

  e.resume(call, "y");
  EXPECT_EQ(call.scanCode, 'y');
  EXPECT_EQ(call.text, "ABy");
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
  // These are six strokes, hence six snapshots: w and 1 count separately. w is refused like q, so
  // seen[3] would show nothing new and is passed over; seen[4] shows the 1, and seen[5] the field
  // after Alt+C.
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
  EXPECT_EQ(again.lenOut, 0);
  // The field is still looked up at the row of the fresh start, and the check on row 3 confirms
  // that nothing was drawn at this call's row.
  EXPECT_EQ(e.fieldAttributes(), repeated(0x07, 3));
  EXPECT_EQ(e.pc.text(3, 6, 3), "   ");
}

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
    // Leaves the cursor in column 7, which no row expects, so a resumption that ignored col and
    // kept the old place would fail in every row.
    e.start(call, {kRight, kTab});
    call.col = c.col;
    // Where the cursor lands on column 10, the # fills the last cell and ends the call by itself,
    // and Enter stays in the queue. That is why the end code is not compared here.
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
  // The first call left the cursor on the third cell, so x lands there and the cursor moves to the
  // fourth. If 0x0100 resumed as well, y would give "ABxyE"; starting afresh puts it in the first
  // cell.
  e.resume(call, {"x", kEnter}, 0x0101);
  EXPECT_EQ(call.text, "ABxDE");
  e.resume(call, {"y", kEnter}, 0x0100);
  EXPECT_EQ(call.text, "yBxDE") << "low byte 0 is a fresh start";
}

TEST(EditField, ResumptionWithNoFieldIsAFreshStart) {
  Editor e;
  Call call{"abc"};
  call.capsOn = 1;
  // start() has not run, so the length for the screen checks is set by hand. Row and column
  // already match, since Call and Editor have the same defaults.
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
  call.lenOut = 99;
  e.pc.keys.press(kEnter);
  // Called directly because start() would reset scanCode and draw marks. The waiting Enter would
  // end an edit normally, so finding it unread shows that the call returned before its key loop.
  e.editor.EditField(call.text, call.lenOut, call.scanCode, 0, 1, 7, 0x70, 4, 9);
  EXPECT_EQ(call.scanCode, 0);
  EXPECT_EQ(call.lenOut, 99);
  EXPECT_EQ(call.text, "");
  EXPECT_EQ(e.pc.keys.remaining(), 1u) << "no key is read";
  EXPECT_EQ(e.pc.shape(), 0x0D0E);
  EXPECT_EQ(e.editor.state().FieldLength, 0);
  // Column 9 is stored as 8: the call records its place in the state even though the caller's
  // values, the cursor shape and the keyboard stay as they were.
  EXPECT_EQ(e.editor.state().FirstCol, 8);
}

TEST(EditField, TakesKeysTypedAheadInOrder) {
  Editor e;
  for (const KeyStroke key : {KeyStroke{'h', 0x23}, KeyStroke{'i', 0x17}, kEnter}) {
    ASSERT_TRUE(e.pc.keyboard.typeAhead(key));
  }
  Call call{"    "};
  // The strokes are already in the BIOS keyboard buffer, so none are handed to the probe. Had the
  // editor waited for one more key, the empty queue would have thrown. Four cells leave room for
  // "hi" without reaching the last cell, which would end the call before Enter.
  e.start(call, {});
  EXPECT_EQ(call.scanCode, 13);
  EXPECT_EQ(call.text, "hi  ");
  EXPECT_EQ(e.pc.keyboard.buffered(), 0);
}

TEST(EditField, WorksOnTheActivePage) {
  Editor e;
  e.pc.showPage(3);
  Call call{"ABC"};
  e.start(call, {"x", kEnter});
  EXPECT_EQ(e.editor.state().Page, 3);
  // A text page takes 4096 bytes, which is 0x100 paragraphs, so page 3 starts 0x300 segments above
  // page 0. The same offsets within a page then work for each page.
  EXPECT_EQ(e.editor.state().PageBase, 0xB800 + 3 * 0x100);
  EXPECT_EQ(e.pc.text(15, 6, 3, 3), "xBC");
  EXPECT_EQ(e.pc.text(15, 6, 3, 0), "   ");
  EXPECT_EQ(e.pc.cursor(3), std::make_pair(15, 7));
}

TEST(EditField, WaitsForTheRetraceOnAColourGraphicsAdapter) {
  Editor e("cga");
  // Starts the count at zero, so that reads of the status port made while the machine was being
  // set up are not taken for the editor's.
  e.pc.bios.statusPorts().resetCounts();
  Call call{"ABCDE"};
  // The keys pass through the different ways of writing cells: shifting right for z, closing up
  // for Del, blanking, a single character and a full redraw. Alt+R comes last and brings back
  // "ABCDE", since Text is not changed until the return.
  e.start(call, {kIns, "z", kDel, kAltC, "q", kAltR, kEnter});
  EXPECT_EQ(call.text, "ABCDE");
  // The status port has to be polled with interrupts off, or one could fall between seeing the
  // retrace and writing the cell. The check after it makes sure they are on again at the return.
  EXPECT_GT(e.pc.bios.statusPorts().colour().withInterruptsOff, 0u);
  EXPECT_TRUE(e.pc.machine.interruptsEnabled());
}

TEST(EditField, MonochromeFieldLivesAtB000) {
  Editor e("mda");
  Call call{"ab"};
  call.capsOn = 1;
  e.start(call, {kEnd, "c"});
  EXPECT_EQ(e.editor.state().PageBase, 0xB000);
  EXPECT_EQ(e.pc.text(15, 6, 2), "AC");
  EXPECT_EQ(call.scanCode, 'C');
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
    // With length 0 the probe reads no cells, so it does not itself look at places beyond the
    // screen.
    e.fieldLength = 0;
    // Alt+R redraws the full text after Alt+C has blanked it, so both long writes happen. Home
    // then brings the cursor to the first cell, where Backspace ends the call with 8, which also
    // shows that every earlier key was handled without ending it.
    e.pc.keys.press({kIns, "x", kEnd, kDel, kAltC, kAltR, kHome, kBackspace});
    call.scanCode = 0;
    e.editor.EditField(call.text, call.lenOut, call.scanCode, 0, 0, 7, 0x70, call.row, call.col);
    EXPECT_EQ(call.scanCode, 8);
    EXPECT_EQ(call.text.size(), c.text.size());
    std::vector<std::uint8_t> after;
    // The cursor positions of the pages start at 0040:0050 and change legitimately, so the
    // comparison stops just before them.
    for (std::uint16_t at = 0; at < 0x50; ++at) after.push_back(e.pc.machine.read8(0x40, at));
    EXPECT_EQ(after, dataArea) << "the BIOS data area before the cursor words is untouched";
  }
}

// The field keeps its five cells while the caller now passes two characters. Alt+R fills the
// screen from the short text, and the return copies back no more than the caller's two characters,
// so the length is 2 as well.
TEST(EditField, ResumptionWithAShortTextKeepsItsLength) {
  Editor e;
  Call call{"ABCDE"};
  e.start(call, kTab);
  call.text = "XY";
  e.resume(call, {kAltR, kEnter});
  EXPECT_EQ(call.text, "XY");
  EXPECT_EQ(call.lenOut, 2);
  EXPECT_EQ(e.field(), "XY   ") << "the cells beyond the short Text are drawn blank";
}

}  // namespace
