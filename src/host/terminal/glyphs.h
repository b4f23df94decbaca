#pragma once

#include <cstdint>
#include <string_view>

namespace host::terminal {

// The bytes that show a code page 437 character on the terminal: its glyph
// in UTF-8, or, where the locale cannot show it, a plain ASCII stand-in
// (lines as - | +, shades as #, accented letters without their accents).
std::string_view glyph(std::uint8_t character, bool utf8);

}  // namespace host::terminal
