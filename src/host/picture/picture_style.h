#pragma once

#include <cstdint>

namespace host::picture {

// Native: the adapter's own dots, each one pixel. FourByThree: stretched
// upright to the 4:3 frame of the monitor that showed them.
enum class Aspect : std::uint8_t { Native, FourByThree };

// Blinking characters shown in the half of the blink cycle when they are
// drawn, or in the half when only their background is.
enum class BlinkPhase : std::uint8_t { Visible, Hidden };

// The colour of a monochrome monitor's phosphor: the white of IBM's own
// mode 7 monitor, or the green and the amber of the others. A colour screen
// keeps its colours whatever is chosen.
enum class Phosphor : std::uint8_t { White, Green, Amber };

// How a screen becomes a picture file, as the command line chooses it.
struct PictureStyle {
  static constexpr int kLargestScale = 8;

  int scale = 1;  // 1 to kLargestScale pixels per dot across and down
  Aspect aspect = Aspect::Native;
  BlinkPhase blink = BlinkPhase::Visible;
  Phosphor phosphor = Phosphor::White;
};

}  // namespace host::picture
