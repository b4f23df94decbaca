/*
 * Runs the field editor on simulated PCs with different display adapters and checks the screen at
 * each key wait and after the return. start marks the neighbouring cells, queues the keys and
 * calls EditField, and the fixture's hook adds one Seen before each key is taken. The key list
 * must therefore end the call, with Enter, Tab or a character in the last cell. What outlasts the
 * call, such as the editor's state, the cursor's shape and the machine's counters, is read
 * afterwards.
 */
#include "field_editor_fixture.h"

// What the field editor shows and leaves: its colours, the cursor's shape
// and place, keys typed ahead, the active page, and the adapters' memory.
namespace {

using namespace input_test;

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
  // The state counts from 0: column 6 is kept as 5, and four cells end at 8. Cell positions are
  // byte offsets with two bytes a cell, so row 15 gives 14 * 160 + 5 * 2 = 2250 for the first cell
  // and 2256 for the last.
  EXPECT_EQ(s.FirstCol, 5);
  EXPECT_EQ(s.LastCol, 8);
  EXPECT_EQ(s.InsertMode, 0);
  EXPECT_EQ(s.FirstCell, 14 * 160 + 10);
  EXPECT_EQ(s.LastCell, 14 * 160 + 16);
  EXPECT_EQ(s.FieldLength, 4);
  EXPECT_EQ(s.RowBytes, 160);
  EXPECT_EQ(s.Page, 0);
  EXPECT_EQ(s.PageBase, 0xB800);
  // The row is in the high byte and the column in the low one, both from 0: row 14, column 6, one
  // cell on from the start because x was typed.
  EXPECT_EQ(s.CursorAt, 0x0E06);
  EXPECT_EQ(s.SavedShape, 0x0C0D);
}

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
    // The text reveals the starting mode: x typed over A gives xB, while x inserted before A gives
    // xA and pushes B out of the field. The first Ins flips the mode and the second flips it back,
    // so seen[2] alone shows the other shape.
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
    if (number == 0x10 && in.ah() == 0x02) ++count;
  }
  void answered(std::uint8_t, const pc::Registers&, const pc::Registers&) override {}
};

TEST(EditField, AltRAndARefusedCharacterGoStraightBackToTheKeyboard) {
  struct Case {
    const char* name;
    Keys keys;
    int placements;
  };
  // One placement comes before the first key wait. Home causes a second although the cursor is
  // already on the first cell, whereas Alt+R and a refused x lead to the next key wait without
  // one.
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
    call.numOnly = 1;
    e.start(call, c.keys);
    // placements is destroyed before e, so it is taken off the machine while it still exists.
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

  e.pc.setShape(0x0607);
  // Tab left the cursor on the first cell, so the inserted z moves A and B right and C drops out:
  // zAB.
  e.resume(call, {"z", kEnter});
  EXPECT_EQ(e.seen.front().shape, 0x0307) << "insert mode lasts across a resumption";
  EXPECT_EQ(call.text, "zAB");
  EXPECT_EQ(e.pc.shape(), 0x2707) << "the shape of the fresh start, not the one at the resumption";
}

TEST(EditField, TakesKeysTypedAheadInOrder) {
  Editor e;
  // These keys go into the BIOS keyboard's own buffer before the call, which is why start is given
  // none.
  for (const KeyStroke key : {KeyStroke{'h', 0x23}, KeyStroke{'i', 0x17}, kEnter}) {
    ASSERT_TRUE(e.pc.keyboard.typeAhead(key));
  }
  Call call{"    "};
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
  // PageBase is a segment, in units of 16 bytes: a page of 4096 bytes is 0x100 of them, so page 3
  // begins at 0xBB00.
  EXPECT_EQ(e.editor.state().PageBase, 0xB800 + 3 * 0x100);
  EXPECT_EQ(e.pc.text(15, 6, 3, 3), "xBC");
  EXPECT_EQ(e.pc.text(15, 6, 3, 0), "   ");
  EXPECT_EQ(e.pc.cursor(3), std::make_pair(15, 7));
}

TEST(EditField, WaitsForTheRetraceOnAColourGraphicsAdapter) {
  Editor e("cga");
  // Clears the counts so that status reads made while the PC was set up are not taken for the
  // editor's.
  e.pc.bios.statusPorts().resetCounts();
  Call call{"ABCDE"};
  // The keys make the editor insert, delete, clear and redraw. Alt+R draws the passed text again,
  // so the result equals the start.
  e.start(call, {kIns, "z", kDel, kAltC, "q", kAltR, kEnter});
  EXPECT_EQ(call.text, "ABCDE");
  // A CGA shows snow when video memory is accessed while the picture is being drawn. The wait runs
  // with interrupts off so that none can come between the retrace and the access, and they must be
  // on again after the return.
  EXPECT_GT(e.pc.bios.statusPorts().colour().withInterruptsOff, 0u);
  EXPECT_TRUE(e.pc.machine.interruptsEnabled());
}

TEST(EditField, MonochromeFieldLivesAtB000) {
  Editor e("mda");
  Call call{"ab"};
  call.capsOn = 1;
  // No Enter is needed: End goes to the last cell, and the character typed there ends the call. It
  // comes back as it was stored, as a capital C.
  e.start(call, {kEnd, "c"});
  EXPECT_EQ(e.editor.state().PageBase, 0xB000);
  EXPECT_EQ(e.pc.text(15, 6, 2), "AC");
  EXPECT_EQ(call.scanCode, 'C');
}

}  // namespace
