// The cursor a frame leaves: its place, whether it shows, and its shape as
// the adapter's character box makes it.

#include "host/terminal/frame_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "screen_fixture.h"

namespace host::terminal {
namespace {

using test_support::VirtualTerminal;

TEST_F(Screen, CursorPositionVisibilityAndShape) {
  traits_.underlineCursor = "\x1b[3 q";
  traits_.blockCursor = "\x1b[1 q";
  writer_ = FrameWriter(traits_);
  struct Case {
    std::uint16_t shape;
    bool visible;
    int vtermShape;
  };
  const Case cases[] = {
      {.shape = 0x0607, .visible = true, .vtermShape = VTERM_PROP_CURSORSHAPE_UNDERLINE},
      {.shape = 0x0307, .visible = true, .vtermShape = VTERM_PROP_CURSORSHAPE_BLOCK},
      {.shape = 0x0007, .visible = true, .vtermShape = VTERM_PROP_CURSORSHAPE_BLOCK},
      {.shape = 0x2607, .visible = false, .vtermShape = 0},
      {.shape = 0x2000, .visible = false, .vtermShape = 0},
      {.shape = 0x0706, .visible = false, .vtermShape = 0},  // start below the end
      {.shape = 0x0607, .visible = true, .vtermShape = VTERM_PROP_CURSORSHAPE_UNDERLINE},
  };
  int row = 3;
  for (const Case& c : cases) {
    cursor(row, 2 * row, c.shape);
    terminal_.feed(frame());
    SCOPED_TRACE(c.shape);
    EXPECT_EQ(terminal_.cursorVisible(), c.visible);
    if (c.visible) {
      EXPECT_EQ(terminal_.cursorShape(), c.vtermShape);
      EXPECT_EQ(terminal_.cursorRow(), row);
      EXPECT_EQ(terminal_.cursorColumn(), 2 * row);
    }
    ++row;
  }
}

// The shape is judged on the adapter's own character box, as its monitor
// showed it: half the box or more is a block.
TEST_F(Screen, CursorShapeOnTheAdaptersBox) {
  traits_.underlineCursor = "\x1b[3 q";
  traits_.blockCursor = "\x1b[1 q";
  struct Case {
    pc::bios::CharacterBox box;
    std::uint16_t shape;
    bool visible;
    int vtermShape;
  };
  const Case cases[] = {
      // Lines 4 to 7 are half the CGA's 8-line box, not half the EGA's 14.
      {.box = {8, false},
       .shape = 0x0407,
       .visible = true,
       .vtermShape = VTERM_PROP_CURSORSHAPE_BLOCK},
      {.box = {14, false},
       .shape = 0x0407,
       .visible = true,
       .vtermShape = VTERM_PROP_CURSORSHAPE_UNDERLINE},
      // The VGA stretches 4 to 7 onto lines 9 to 15 of its 16, and 3 to 7
      // onto 7 to 15.
      {.box = {16, true},
       .shape = 0x0407,
       .visible = true,
       .vtermShape = VTERM_PROP_CURSORSHAPE_UNDERLINE},
      {.box = {16, true},
       .shape = 0x0307,
       .visible = true,
       .vtermShape = VTERM_PROP_CURSORSHAPE_BLOCK},
      {.box = {14, false},
       .shape = 0x000D,
       .visible = true,
       .vtermShape = VTERM_PROP_CURSORSHAPE_BLOCK},
      {.box = {14, false},
       .shape = 0x0B0C,
       .visible = true,
       .vtermShape = VTERM_PROP_CURSORSHAPE_UNDERLINE},
      // Lines below the CGA's box are not drawn: the cursor is not seen.
      {.box = {8, false}, .shape = 0x0A0C, .visible = false, .vtermShape = 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.box.height) + " lines, shape " + std::to_string(c.shape));
    FrameWriter writer(traits_, c.box);
    VirtualTerminal terminal(30, 100);
    cursor(4, 8, c.shape);
    terminal.feed(writer.frame(pc::bios::TextScreen(machine_.memory()).active()));
    EXPECT_EQ(terminal.cursorVisible(), c.visible);
    if (c.visible) {
      EXPECT_EQ(terminal.cursorShape(), c.vtermShape);
    }
  }
}

}  // namespace
}  // namespace host::terminal
