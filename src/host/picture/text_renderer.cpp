/*
 * Paints a snapshot of a text screen into a picture of palette indices, one character cell at a
 * time. Each cell's attribute is turned into ink first, then the font's rows choose foreground or
 * background for each dot. The cursor goes on last, as solid lines over the finished cell, so it
 * covers the glyph there.
 */
#include "host/picture/text_renderer.h"

#include <algorithm>

#include "host/picture/font.h"

namespace host::picture {

namespace {

// The cursor of a monochrome screen is drawn in normal where the cell's
// foreground is black.
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kNormal = 7;
// The scan line that mode 7 underlines, as the BIOS sets the controller's
// underline location register.
constexpr int kUnderlineLine = 13;

bool repeatsEighthDot(std::uint8_t character) {
  return character >= 0xC0 && character <= 0xDF;
}

}  // namespace

CellInk inkOf(std::uint8_t attribute, bool monochrome, BlinkPhase phase) {
  CellInk ink = pc::bios::attributeLook(attribute, monochrome);
  if ((attribute & pc::bios::kBlinkBit) != 0 && phase == BlinkPhase::Hidden) {
    ink.foreground = ink.background;
    ink.underline = false;
  }
  return ink;
}

Picture renderText(const pc::bios::ScreenSnapshot& screen, const AdapterLook& look,
                   BlinkPhase phase) {
  Picture picture{look.width(), look.height(), {}};
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  const Font& font = fontOfHeight(look.cellHeight);
  const bool monochrome = screen.monochrome();
  for (int row = 0; row < pc::bios::ScreenSnapshot::kRows; ++row) {
    for (int column = 0; column < pc::bios::ScreenSnapshot::kColumns; ++column) {
      const std::uint8_t character = screen.characters[row][column];
      const CellInk ink = inkOf(screen.attributes[row][column], monochrome, phase);
      const bool ninth = look.cellWidth > 8 && repeatsEighthDot(character);
      for (int line = 0; line < look.cellHeight; ++line) {
        const bool underlined = ink.underline && line == kUnderlineLine;
        const int dots = font.row(character, line);
        // Nine bits with the leftmost dot in bit 8: a font row of C1h becomes 182h, or 183h when
        // the ninth dot repeats the eighth. An 8-dot cell stops at bit 1 and so never reads the
        // ninth.
        const int bits = underlined ? 0x1FF : (dots << 1) | (ninth ? dots & 1 : 0);
        std::uint8_t* out = &picture.at(column * look.cellWidth, row * look.cellHeight + line);
        for (int dot = 0; dot < look.cellWidth; ++dot) {
          out[dot] = (bits >> (8 - dot)) & 1 ? ink.foreground : ink.background;
        }
      }
    }
  }
  if (const auto lines = screen.cursor.linesOn(look.box())) {
    // The cursor's position counts from 1, the arrays and the picture from 0.
    const int row = screen.cursor.row - 1;
    const int column = screen.cursor.column - 1;
    // The visible phase is asked for whatever phase the text is drawn in: in the hidden one a
    // blinking cell's foreground equals its background, and the cursor would vanish into it.
    const CellInk ink = inkOf(screen.attributes[row][column], monochrome, BlinkPhase::Visible);
    const std::uint8_t colour = monochrome && ink.foreground == kBlack ? kNormal : ink.foreground;
    for (int line = lines->first; line <= lines->last; ++line) {
      std::uint8_t* out = &picture.at(column * look.cellWidth, row * look.cellHeight + line);
      std::fill(out, out + look.cellWidth, colour);
    }
  }
  return picture;
}

}  // namespace host::picture
