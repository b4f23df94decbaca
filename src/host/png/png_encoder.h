#pragma once

#include <string>

#include "host/picture/picture.h"

namespace host::png {

// The picture as a PNG file's bytes: indexed colour with the palette, two
// pixels to a byte (which deflate needs half the time for).
// Throws std::runtime_error when libpng fails.
std::string encodePng(const picture::Picture& picture,
                      const picture::Palette& palette = picture::kPalette);

}  // namespace host::png
