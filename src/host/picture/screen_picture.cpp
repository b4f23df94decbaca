/*
 * Draws the screen at the adapter's own size, then scales and encodes it, so the text renderer
 * works in unscaled dots throughout.
 */
#include "host/picture/screen_picture.h"

#include "host/picture/png_encoder.h"
#include "host/picture/scaling.h"
#include "host/picture/text_renderer.h"

namespace host::picture {

std::string screenPng(const pc::bios::ScreenSnapshot& screen, const AdapterLook& look,
                      const PictureStyle& style) {
  return encodePng(scaled(renderText(screen, look, style.blink), style.scale, style.aspect));
}

}  // namespace host::picture
