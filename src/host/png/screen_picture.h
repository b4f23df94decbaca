#pragma once

#include <string>

#include "host/picture/adapter_look.h"
#include "host/picture/picture_style.h"
#include "pc/bios/text_screen.h"

namespace host::png {

// The screen as the adapter showed it, in the style asked for, as PNG bytes.
std::string screenPng(const pc::bios::ScreenSnapshot& screen, const picture::AdapterLook& look,
                      const picture::PictureStyle& style);

}  // namespace host::png
