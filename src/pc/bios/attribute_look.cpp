/*
 * Turns a text attribute byte into the colours and underline to draw, by bit fields in colour and
 * by cases in monochrome. Bit 7 is masked out on both paths.
 */
#include "pc/bios/attribute_look.h"

namespace pc::bios {

namespace {

constexpr std::uint8_t kIntenseBit = 0x08;
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kNormal = 7;
constexpr std::uint8_t kIntense = 15;
// The foreground that mode 7 underlines.
constexpr int kUnderlinedForeground = 1;

AttributeLook monochromeLook(std::uint8_t attribute) {
  const int fore = attribute & 0x07;
  const int back = (attribute >> 4) & 0x07;
  if (fore == 0 && back == 0) return {kBlack, kBlack, false};
  // Reverse needs foreground 0: 70h matches, while 71h falls through to underlined normal on
  // black.
  if (fore == 0 && back == 7) return {kBlack, kNormal, false};
  return {(attribute & kIntenseBit) != 0 ? kIntense : kNormal, kBlack,
          fore == kUnderlinedForeground};
}

}  // namespace

AttributeLook attributeLook(std::uint8_t attribute, bool monochrome) {
  if (monochrome) return monochromeLook(attribute);
  return {static_cast<std::uint8_t>(attribute & 0x0F),
          static_cast<std::uint8_t>((attribute >> 4) & 0x07), false};
}

}  // namespace pc::bios
