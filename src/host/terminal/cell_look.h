#pragma once

#include <string_view>

#include "host/terminal/cell_style.h"
#include "host/terminal/glyphs.h"
#include "host/terminal/output_traits.h"
#include "pc/bios/text_screen.h"

namespace host::terminal {

// How one cell of the PC's screen shows on this terminal.
struct CellLook {
  Style style;
  Glyph glyph;
};

// The full block (219) is a blank in swapped colours: exact in every locale
// and font, where the block glyph often leaves gaps or is missing. Without
// colours the attribute reads as on the monochrome adapter, in bold,
// underline and reverse, and a cell that adapter would not show is a blank.
CellLook lookOf(const pc::bios::TextCell& cell, bool monochromeMode, const OutputTraits& traits);

// Whether the cell shows nothing on a terminal's usual dark background.
bool looksBlank(const pc::bios::TextCell& cell, bool monochromeMode);

}  // namespace host::terminal
