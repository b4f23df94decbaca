#pragma once

#include <string>

#include "host/picture/adapter_look.h"
#include "host/picture/picture_style.h"
#include "pc/bios/text_screen.h"

namespace host::picture {

// The screen as the adapter showed it, in the style asked for, as PNG bytes.
std::string screenPng(const pc::bios::ScreenSnapshot& screen, const AdapterLook& look,
                      const PictureStyle& style);

}  // namespace host::picture
