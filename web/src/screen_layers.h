#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/picture/adapter_look.h"
#include "host/picture/picture_style.h"
#include "pc/bios/text_screen.h"

namespace web {

// The screen as three stacked pictures in RGBA, so that the page can blink
// the cursor and the blinking characters by showing and hiding the upper two
// (a CSS animation, which costs the page no work while the program waits):
//   base:   every cell, blinking characters in the phase when they are hidden;
//   blink:  what the other phase adds, transparent elsewhere;
//   cursor: the hardware cursor's lines, transparent elsewhere.
// All three shown give the picture of the PNG screenshots, a monochrome
// screen in the phosphor's colours.
class ScreenLayers {
 public:
  explicit ScreenLayers(const host::picture::AdapterLook& look,
                        host::picture::Phosphor phosphor = host::picture::Phosphor::White)
      : look_(look), phosphor_(phosphor) {}

  // Draws the layers again when the screen differs from the one drawn last,
  // or the phosphor has changed since; says whether it did.
  bool update(const pc::bios::ScreenSnapshot& screen);
  void setPhosphor(host::picture::Phosphor phosphor);

  const host::picture::AdapterLook& look() const { return look_; }
  host::picture::Phosphor phosphor() const { return phosphor_; }
  int width() const { return look_.width(); }
  int height() const { return look_.height(); }
  const std::vector<std::uint8_t>& base() const { return base_; }
  const std::vector<std::uint8_t>& blink() const { return blink_; }
  const std::vector<std::uint8_t>& cursor() const { return cursor_; }
  // Whether the upper layers show anything at all.
  bool blinkShown() const { return blinkShown_; }
  bool cursorShown() const { return cursorShown_; }
  // The screen the layers show.
  const pc::bios::ScreenSnapshot& screen() const { return *drawn_; }

 private:
  host::picture::AdapterLook look_;
  host::picture::Phosphor phosphor_;
  std::optional<pc::bios::ScreenSnapshot> drawn_;
  std::vector<std::uint8_t> base_;
  std::vector<std::uint8_t> blink_;
  std::vector<std::uint8_t> cursor_;
  bool blinkShown_ = false;
  bool cursorShown_ = false;
};

}  // namespace web
