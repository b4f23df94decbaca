#include "pc/bios/display_config.h"

#include <array>
#include <utility>

namespace pc::bios {
namespace {

constexpr std::uint8_t kMono = 0xB4;
constexpr std::uint8_t kColour = 0xD4;

// EGA and VGA answer 12h with 256 KiB and the switch settings of their
// display: 1001b for an enhanced colour display, 1011b for a monochrome one,
// 0111b for a standard colour display.
constexpr EgaInformation kEgaColour{0, 3, 0, 0x09};
constexpr EgaInformation kEgaMono{1, 3, 0, 0x0B};
constexpr EgaInformation kEgaStandard{0, 3, 0, 0x07};

const std::array<std::pair<std::string_view, DisplayConfig>, 9>& presets() {
  static const std::array<std::pair<std::string_view, DisplayConfig>, 9> table{{
      {"mda", {kMono, 7, std::nullopt, std::nullopt, false, false}},
      {"hercules", {kMono, 7, std::nullopt, std::nullopt, false, true}},
      {"cga", {kColour, 3, std::nullopt, std::nullopt, true, false}},
      {"ega", {kColour, 3, std::nullopt, kEgaColour, true, false}},
      {"ega-mono", {kMono, 7, std::nullopt, kEgaMono, false, false}},
      {"ega-std", {kColour, 3, std::nullopt, kEgaStandard, true, false}},
      // Display combination codes: 08h VGA with analog colour, 07h VGA with
      // analog monochrome, 0Ch MCGA with analog colour.
      {"vga", {kColour, 3, DisplayCombination{0x08, 0x00}, kEgaColour, true, false}},
      {"vga-mono", {kMono, 7, DisplayCombination{0x07, 0x00}, kEgaMono, false, false}},
      {"mcga", {kColour, 3, DisplayCombination{0x0C, 0x00}, std::nullopt, true, false}},
  }};
  return table;
}

}  // namespace

std::optional<DisplayConfig> displayPreset(std::string_view name) {
  for (const auto& [presetName, config] : presets()) {
    if (presetName == name) return config;
  }
  return std::nullopt;
}

std::span<const std::string_view> displayPresetNames() {
  static const std::array<std::string_view, 9> names = [] {
    std::array<std::string_view, 9> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = presets()[i].first;
    return out;
  }();
  return names;
}

}  // namespace pc::bios
