#include "host/picture/phosphor.h"

namespace host::picture {

namespace {

constexpr int kNormal = 7;
constexpr int kIntense = 15;

constexpr Palette withInk(Rgb normal, Rgb intense) {
  Palette palette = kPalette;
  palette[kNormal] = normal;
  palette[kIntense] = intense;
  return palette;
}

// White is the colour adapters' own grey and white, as the pictures have
// always shown mode 7. Green and amber are the other monochrome monitors of
// the time, normal text at two thirds of the intense.
constexpr Palette kWhite = kPalette;
constexpr Palette kGreen = withInk({0x00, 0xAA, 0x3C}, {0x33, 0xFF, 0x66});
constexpr Palette kAmber = withInk({0xAA, 0x6E, 0x00}, {0xFF, 0xA8, 0x00});

}  // namespace

const Palette& paletteOf(bool monochrome, Phosphor phosphor) {
  if (!monochrome) return kPalette;
  switch (phosphor) {
    case Phosphor::Green:
      return kGreen;
    case Phosphor::Amber:
      return kAmber;
    case Phosphor::White:
      break;
  }
  return kWhite;
}

}  // namespace host::picture
