/*
 * Copies the active text page and cursor out of the PC's memory into a ScreenImage, reducing the
 * cursor's scan lines to a block or an underline.
 */
#include "host/terminal/screen_image.h"

#include "pc/bios/text_screen.h"

namespace host::terminal {

CursorShape cursorShapeOf(std::uint16_t shape, int characterHeight) {
  // Only the low five bits of each byte count. On a box of 8, 0607h covers two lines, an
  // underline; 0007h covers eight, a block.
  const int start = (shape >> 8) & 0x1F;
  const int end = shape & 0x1F;
  // Half the character box or more reads as a block; less as an underline.
  return 2 * (end - start + 1) >= characterHeight ? CursorShape::Block : CursorShape::Underline;
}

ScreenImage captureScreen(const pc::Memory& memory) {
  const pc::bios::ScreenSnapshot screen = pc::bios::TextScreen(memory).active();
  ScreenImage image;
  image.monochrome = screen.monochrome();
  for (int row = 0; row < ScreenImage::kRows; ++row) {
    for (int column = 0; column < ScreenImage::kColumns; ++column) {
      image.at(row, column) = {screen.characters[row][column], screen.attributes[row][column]};
    }
  }
  image.cursorRow = screen.cursor.row - 1;
  image.cursorColumn = screen.cursor.column - 1;
  image.cursorVisible = screen.cursor.visible;
  image.cursorShape = cursorShapeOf(screen.cursor.shape, image.monochrome ? 14 : 8);
  return image;
}

}  // namespace host::terminal
