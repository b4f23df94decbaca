#pragma once

#include <cstdint>
#include <optional>

#include "host/picture/adapter_look.h"
#include "host/picture/picture.h"
#include "host/picture/picture_style.h"
#include "pc/bios/attribute_look.h"
#include "pc/bios/text_screen.h"

namespace host::picture {

// What one attribute byte draws: palette indices and the mode 7 underline.
using CellInk = pc::bios::AttributeLook;

// The attribute's look (pc/bios/attribute_look.h), with a blinking
// character drawn in its background in the hidden phase.
CellInk inkOf(std::uint8_t attribute, bool monochrome, BlinkPhase phase);

// The screen as the adapter's monitor showed it, at its native resolution:
// 80x25 boxes of look's size, on 9-dot boxes the ninth column repeating the
// eighth for the line-drawing characters C0h to DFh and blank for the rest.
Picture renderText(const pc::bios::ScreenSnapshot& screen, const AdapterLook& look,
                   BlinkPhase phase = BlinkPhase::Visible);

}  // namespace host::picture
