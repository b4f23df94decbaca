#pragma once

#include <optional>
#include <string_view>

#include "pc/bios/text_screen.h"

namespace host::picture {

// How an adapter draws its 80x25 text: the character box in dots and scan
// lines (the font is the one of the box's height), and whether its BIOS
// stretches a cursor shape meant for an 8-line box to its taller one.
struct AdapterLook {
  int cellWidth = 8;
  int cellHeight = 16;
  bool scalesCursor = false;

  pc::bios::CharacterBox box() const { return {cellHeight, scalesCursor}; }
  int width() const { return 80 * cellWidth; }
  int height() const { return 25 * cellHeight; }
};

// The look of each adapter of --display, by its name.
std::optional<AdapterLook> adapterLook(std::string_view adapter);

}  // namespace host::picture
