#pragma once

#include <string>

#include "host/terminal/output_traits.h"
#include "pc/bios/text_screen.h"

namespace host::terminal {

// The program's last screen as lines for the normal screen, where the
// terminal scrolls them into its history like any program's output: each
// row in its colours, blanks at the end of a row left out, and nothing below
// the last row with text or the cursor. A window narrower than the screen
// gets each row cut to its width (0: unknown, the full 80 columns), so no
// row wraps onto the next line. Ends with the colours reset and the cursor
// at the start of the line after, where the shell's prompt goes.
std::string lastScreenLines(const pc::bios::ScreenSnapshot& screen, const OutputTraits& traits,
                            int width = 0);

}  // namespace host::terminal
