#include "host/picture/text_renderer.h"

#include <algorithm>

#include "host/picture/font.h"

namespace host::picture {

namespace {

constexpr std::uint8_t kBlinkBit = 0x80;
constexpr std::uint8_t kIntenseBit = 0x08;
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kNormal = 7;
constexpr std::uint8_t kIntense = 15;
// The scan line that mode 7 underlines, as the BIOS sets the controller's
// underline location register.
constexpr int kUnderlineLine = 13;

bool repeatsEighthDot(std::uint8_t character) {
  return character >= 0xC0 && character <= 0xDF;
}

CellInk monochromeInk(std::uint8_t attribute) {
  const int fore = attribute & 0x07;
  const int back = (attribute >> 4) & 0x07;
  if (fore == 0 && back == 0) return {kBlack, kBlack, false};
  if (fore == 0 && back == 7) return {kBlack, kNormal, false};
  return {(attribute & kIntenseBit) != 0 ? kIntense : kNormal, kBlack, fore == 1};
}

}  // namespace

CellInk inkOf(std::uint8_t attribute, bool monochrome, BlinkPhase phase) {
  CellInk ink = monochrome ? monochromeInk(attribute)
                           : CellInk{static_cast<std::uint8_t>(attribute & 0x0F),
                                     static_cast<std::uint8_t>((attribute >> 4) & 0x07), false};
  if ((attribute & kBlinkBit) != 0 && phase == BlinkPhase::Hidden) {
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
        const int bits = underlined ? 0x1FF : (dots << 1) | (ninth ? dots & 1 : 0);
        std::uint8_t* out = &picture.at(column * look.cellWidth, row * look.cellHeight + line);
        for (int dot = 0; dot < look.cellWidth; ++dot) {
          out[dot] = (bits >> (8 - dot)) & 1 ? ink.foreground : ink.background;
        }
      }
    }
  }
  if (const auto lines = screen.cursor.linesOn(look.box())) {
    const int row = screen.cursor.row - 1;
    const int column = screen.cursor.column - 1;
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
