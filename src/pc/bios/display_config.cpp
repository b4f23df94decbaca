#include "pc/bios/display_config.h"

#include <array>
#include <utility>

#include "pc/hardware.h"
#include "pc/requests.h"

namespace pc::bios {
namespace {

// The low byte of each CRT controller's port, which the data area keeps.
constexpr auto kMono = static_cast<std::uint8_t>(port::monoCrtc);
constexpr auto kColour = static_cast<std::uint8_t>(port::colourCrtc);
constexpr std::uint8_t kMonoText = video_mode::monochromeText;
constexpr std::uint8_t kColourText = video_mode::colourText;

// EGA and VGA answer 12h with 256 KiB and the switch settings of their
// display: 1001b for an enhanced colour display, 1011b for a monochrome one,
// 0111b for a standard colour display.
constexpr EgaInformation kEgaColour{0, 3, 0, 0x09};
constexpr EgaInformation kEgaMono{1, 3, 0, 0x0B};
constexpr EgaInformation kEgaStandard{0, 3, 0, 0x07};

const std::array<std::pair<std::string_view, DisplayConfig>, 9>& presets() {
  static const std::array<std::pair<std::string_view, DisplayConfig>, 9> table{{
      {"mda", {kMono, kMonoText, std::nullopt, std::nullopt, false, false}},
      {"hercules", {kMono, kMonoText, std::nullopt, std::nullopt, false, true}},
      {"cga", {kColour, kColourText, std::nullopt, std::nullopt, true, false}},
      {"ega", {kColour, kColourText, std::nullopt, kEgaColour, true, false}},
      {"ega-mono", {kMono, kMonoText, std::nullopt, kEgaMono, false, false}},
      {"ega-std", {kColour, kColourText, std::nullopt, kEgaStandard, true, false}},
      // Display combination codes: 08h VGA with analog colour, 07h VGA with
      // analog monochrome, 0Ch MCGA with analog colour.
      {"vga", {kColour, kColourText, DisplayCombination{0x08, 0x00}, kEgaColour, true, false}},
      {"vga-mono", {kMono, kMonoText, DisplayCombination{0x07, 0x00}, kEgaMono, false, false}},
      {"mcga", {kColour, kColourText, DisplayCombination{0x0C, 0x00}, std::nullopt, true, false}},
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
