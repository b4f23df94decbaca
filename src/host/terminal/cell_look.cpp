#include "host/terminal/cell_look.h"

namespace host::terminal {

namespace {

constexpr std::uint8_t kFullBlock = 0xDB;
constexpr Glyph kBlank{" "};

}  // namespace

CellLook lookOf(const pc::bios::TextCell& cell, bool monochromeMode, const OutputTraits& traits) {
  const bool noColour = traits.colors <= 0;
  Style style = styleOf(cell.attribute, monochromeMode || noColour);
  if (noColour) {
    // The monochrome rules give light grey, bright white, black on light
    // grey (reverse) or black on black (nothing shown).
    if (style.background != 0) {
      style = Style{7, 0, false, true};
    } else if (style.foreground == 0) {
      return CellLook{Style{}, kBlank};
    }
  }
  if (cell.character == kFullBlock) {
    style.reverse = !style.reverse;
    return CellLook{style, kBlank};
  }
  return CellLook{style, glyphOf(cell.character, traits)};
}

bool looksBlank(const pc::bios::TextCell& cell, bool monochromeMode) {
  const bool emptyGlyph =
      cell.character == 0x00 || cell.character == 0x20 || cell.character == 0xFF;
  const Style style = styleOf(cell.attribute, monochromeMode);
  return emptyGlyph && style.background == 0 && !style.underline;
}

}  // namespace host::terminal
