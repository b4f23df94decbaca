#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host::terminal {

// How one attribute byte shows: BIOS colour numbers (blue is 1, red is 4).
struct Style {
  std::uint8_t foreground = 7;  // 0 to 15
  std::uint8_t background = 0;  // 0 to 7
  bool underline = false;
  bool reverse = false;  // the terminal swaps the two colours

  friend bool operator==(const Style&, const Style&) = default;
};

// The attribute's look (pc/bios/attribute_look.h); blink is not shown.
Style styleOf(std::uint8_t attribute, bool monochrome);

// Appends the SGR sequence that turns `from` (nothing: unknown) into `to`,
// with only what differs. With fewer than 16 colours bright foregrounds are
// bold; with none, only bold, underline and reverse are sent.
void appendStyleChange(std::string& out, const std::optional<Style>& from, const Style& to,
                       int colors);

}  // namespace host::terminal
