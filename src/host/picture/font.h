#pragma once

#include <cstdint>

namespace host::picture {

// A character generator's glyphs for the 256 characters of code page 437:
// `height` rows of 8 dots each, the leftmost dot in bit 7.
struct Font {
  int height = 0;
  const std::uint8_t* rows = nullptr;

  std::uint8_t row(std::uint8_t character, int line) const {
    return rows[character * height + line];
  }
};

// The glyphs 8, 14 or 16 lines high (another height gives the 16-line set).
// They are the console fonts' VGA sets, built into the program.
const Font& fontOfHeight(int height);

}  // namespace host::picture
