/*
 * Turns a text screen into three RGBA layers, skipping a screen equal to the one drawn last. It
 * renders the screen without its cursor in the hidden blink phase as the base, then makes each
 * upper layer by comparing a fuller picture with the one beneath it. Only pixels that differ
 * become opaque, so the stacked layers add up to the fullest picture.
 */
#include "screen_layers.h"

#include "host/picture/phosphor.h"
#include "host/picture/picture.h"
#include "host/picture/text_renderer.h"

namespace web {

namespace {

using host::picture::BlinkPhase;
using host::picture::Palette;
using host::picture::Picture;

constexpr std::uint8_t kOpaque = 0xFF;
constexpr std::uint8_t kBlinkBit = 0x80;

bool anyBlinking(const pc::bios::ScreenSnapshot& screen) {
  for (const auto& row : screen.attributes) {
    for (const std::uint8_t attribute : row) {
      if ((attribute & kBlinkBit) != 0) return true;
    }
  }
  return false;
}

// Every pixel of `top` in RGBA; with `under`, only those that differ from
// it, and the rest transparent. Says whether any pixel is opaque.
bool toRgba(const Picture& top, const Picture* under, const Palette& palette,
            std::vector<std::uint8_t>& out) {
  if (under != nullptr) {
    out.assign(top.pixels.size() * 4, 0);
  } else {
    out.resize(top.pixels.size() * 4);  // every pixel is written below
  }
  bool opaque = false;
  for (std::size_t i = 0; i < top.pixels.size(); ++i) {
    const std::uint8_t index = top.pixels[i];
    // Pixels are palette indexes, compared before any colour is looked up; `under` must have at
    // least as many as `top`.
    if (under != nullptr && under->pixels[i] == index) continue;
    opaque = true;
    const host::picture::Rgb colour = palette[index];
    out[i * 4] = colour.red;
    out[i * 4 + 1] = colour.green;
    out[i * 4 + 2] = colour.blue;
    out[i * 4 + 3] = kOpaque;
  }
  return opaque;
}

}  // namespace

void ScreenLayers::setPhosphor(host::picture::Phosphor phosphor) {
  if (phosphor == phosphor_) return;
  phosphor_ = phosphor;
  // Forgetting the drawn screen makes the next update() draw even an unchanged one; screen() must
  // not be called before then.
  drawn_.reset();
}

bool ScreenLayers::update(const pc::bios::ScreenSnapshot& screen) {
  if (drawn_ && *drawn_ == screen) return false;
  drawn_ = screen;
  const Palette& palette = host::picture::paletteOf(screen.monochrome(), phosphor_);
  pc::bios::ScreenSnapshot withoutCursor = screen;
  // A cursor left visible here would be drawn into the lower layers and could not blink on its
  // own.
  withoutCursor.cursor.visible = false;
  const Picture hidden = host::picture::renderText(withoutCursor, look_, BlinkPhase::Hidden);
  toRgba(hidden, nullptr, palette, base_);
  // Most screens have nothing blinking, and then both phases are one picture.
  if (anyBlinking(screen)) {
    const Picture shown = host::picture::renderText(withoutCursor, look_, BlinkPhase::Visible);
    blinkShown_ = toRgba(shown, &hidden, palette, blink_);
    // Compared with `shown`, since against `hidden` the blinking characters would land in the
    // cursor layer too.
    cursorShown_ = toRgba(host::picture::renderText(screen, look_, BlinkPhase::Visible), &shown,
                          palette, cursor_);
  } else {
    blink_.assign(base_.size(), 0);
    blinkShown_ = false;
    cursorShown_ = toRgba(host::picture::renderText(screen, look_, BlinkPhase::Visible), &hidden,
                          palette, cursor_);
  }
  return true;
}

}  // namespace web
