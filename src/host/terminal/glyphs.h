#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/terminal/output_traits.h"

namespace host::terminal {

struct Glyph {
  std::string_view bytes;
  bool lineDrawing = false;  // to be sent in the alternate character set
};

// The bytes that show a code page 437 character on the terminal: its glyph
// in UTF-8; where the locale has no UTF-8, lines, corners, shades and the
// few symbols of the VT100 set through the terminal's alternate character
// set, and a plain ASCII stand-in for everything else (lines as - | +,
// shades as #, accented letters without their accents).
Glyph glyphOf(std::uint8_t character, const OutputTraits& traits);

// Text of the program's own in UTF-8 (the words under the last screen) as
// this terminal can show it: as it is where the locale has UTF-8, else with
// the same plain ASCII stand-ins as the screen, so that no byte of a UTF-8
// sequence reaches a terminal that reads 80h to 9Fh as control codes.
std::string textFor(std::string_view utf8, const OutputTraits& traits);

}  // namespace host::terminal
