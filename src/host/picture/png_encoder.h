#pragma once

#include <string>

#include "host/picture/picture.h"

namespace host::picture {

// The picture as a PNG file's bytes: 8-bit indexed colour with kPalette.
// Throws std::runtime_error when libpng fails.
std::string encodePng(const Picture& picture);

}  // namespace host::picture
