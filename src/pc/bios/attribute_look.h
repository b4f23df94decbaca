#pragma once

#include <cstdint>

namespace pc::bios {

// How an adapter's monitor shows one attribute byte of a text page, in the
// colour numbers of the colour adapters (blue is 1, red is 4, bit 3
// intense). Every front end that draws the text screen (the terminal, the
// pictures, the web page) takes it from here, so that an attribute looks
// alike wherever the screen is shown.
struct AttributeLook {
  std::uint8_t foreground = 7;  // 0 to 15
  std::uint8_t background = 0;  // 0 to 7
  bool underline = false;       // mode 7 only

  friend bool operator==(const AttributeLook&, const AttributeLook&) = default;
};

// Bit 7 blinks the character on both kinds of adapter; drawing a blink
// phase is the front end's part.
inline constexpr std::uint8_t kBlinkBit = 0x80;

// In colour, the low nibble is the foreground and bits 4 to 6 the
// background. In mode 7 the monochrome adapter's rules: foreground 1 is
// underlined, bit 3 intense, 70h reverse, and 00h and 08h show nothing; the
// rest is normal or intense on black.
AttributeLook attributeLook(std::uint8_t attribute, bool monochrome);

}  // namespace pc::bios
