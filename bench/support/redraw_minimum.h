#pragma once

#include <string>

#include "host/terminal/output_traits.h"
#include "pc/bios/text_screen.h"

namespace bench {

// The fewest bytes that bring a terminal whose contents are unknown to
// `screen`, in the terminal writer's own vocabulary (its glyphs, colour
// changes and cursor moves): the colours reset and the screen cleared, then
// only the cells that are not blank on the default background, each row's
// cells reached by whichever is shorter, a cursor move or rewriting the
// blanks between, and last the cursor placed and shown or hidden. The
// cursor's shape is judged on the character box `box`, as the writer's is.
std::string redrawMinimum(const pc::bios::ScreenSnapshot& screen,
                          const host::terminal::OutputTraits& traits,
                          const pc::bios::CharacterBox& box = {});

}  // namespace bench
