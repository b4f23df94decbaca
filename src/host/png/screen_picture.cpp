/*
 * Draws a text screen in one chain: render with the adapter's look, scale, then encode with a
 * palette that depends on whether the screen is monochrome and on the phosphor.
 */
#include "host/png/screen_picture.h"

#include "host/picture/phosphor.h"
#include "host/picture/scaling.h"
#include "host/picture/text_renderer.h"
#include "host/png/png_encoder.h"

namespace host::png {

std::string screenPng(const pc::bios::ScreenSnapshot& screen, const picture::AdapterLook& look,
                      const picture::PictureStyle& style) {
  return encodePng(
      picture::scaled(picture::renderText(screen, look, style.blink), style.scale, style.aspect),
      picture::paletteOf(screen.monochrome(), style.phosphor));
}

}  // namespace host::png
