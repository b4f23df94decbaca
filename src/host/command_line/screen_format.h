#pragma once

#include <string>
#include <string_view>

#include "host/display.h"
#include "host/options.h"
#include "pc/bios/text_screen.h"

namespace host::command_line {

// A screen in the format the options ask for: text, JSON or a PNG picture
// as the display's monitor showed it.
std::string formatScreen(const pc::bios::ScreenSnapshot& screen, const Options& options,
                         const Display& display);

// The file name extension of a format: "txt", "json", "png".
std::string_view screenExtension(ScreenFormat format);

}  // namespace host::command_line
