#pragma once

#include <cstdint>
#include <optional>

#include "host/picture/adapter_look.h"
#include "host/picture/picture.h"
#include "host/picture/picture_style.h"
#include "pc/bios/text_screen.h"

namespace host::picture {

// What one attribute byte draws: palette indices and the mode 7 underline.
struct CellInk {
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  bool underline = false;

  friend bool operator==(const CellInk&, const CellInk&) = default;
};

// Bit 7 is blink on both kinds of adapter. In colour, the low nibble is the
// foreground and bits 4-6 the background. In mode 7, foreground 1 is
// underlined, bit 3 intense, 70h reverse, and 00h and 08h draw nothing.
CellInk inkOf(std::uint8_t attribute, bool monochrome, BlinkPhase phase);

// The screen as the adapter's monitor showed it, at its native resolution:
// 80x25 boxes of look's size, on 9-dot boxes the ninth column repeating the
// eighth for the line-drawing characters C0h to DFh and blank for the rest.
Picture renderText(const pc::bios::ScreenSnapshot& screen, const AdapterLook& look,
                   BlinkPhase phase = BlinkPhase::Visible);

}  // namespace host::picture
