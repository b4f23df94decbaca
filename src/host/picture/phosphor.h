#pragma once

#include "host/picture/picture.h"
#include "host/picture/picture_style.h"

namespace host::picture {

// The palette a screen's picture is shown in: kPalette for a colour screen;
// for a monochrome one (mode 7) kPalette with normal (7) and intense (15)
// in the phosphor's colour, dim and bright, on black.
const Palette& paletteOf(bool monochrome, Phosphor phosphor);

}  // namespace host::picture
