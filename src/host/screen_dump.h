#pragma once

#include <string>

#include "pc/bios/text_screen.h"

namespace host {

// 25 lines of exactly 80 glyphs in UTF-8, bytes 0 and 32 as blanks.
std::string formatScreenText(const pc::bios::ScreenSnapshot& screen);

// {"rows": [...], "attributes": [...], "cursor": {...}, "mode": M, "page": P},
// rows and columns 1-based, the shape as start line * 256 + end line.
std::string formatScreenJson(const pc::bios::ScreenSnapshot& screen);

}  // namespace host
