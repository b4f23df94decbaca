#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace pc::bios {

// The answer of INT 10h function 1Ah, subfunction 00h (AL comes back 1Ah).
struct DisplayCombination {
  std::uint8_t active = 0;     // BL: the active display's code
  std::uint8_t alternate = 0;  // BH
};

// The answer of INT 10h function 12h with BL = 10h.
struct EgaInformation {
  std::uint8_t modeFlag = 0;  // BH: 0 colour, 1 monochrome
  std::uint8_t memory = 0;    // BL: 0 to 3, 64 KiB to 256 KiB
  std::uint8_t features = 0;  // CH: feature bits
  std::uint8_t switches = 0;  // CL: switch settings
};

// A display adapter, as far as a program can see it: the data area, which
// BIOS services answer and how, and the status ports.
struct DisplayConfig {
  // Low byte of the controller's base port at 0040:0063: B4h monochrome
  // (3B4h), D4h colour (3D4h).
  std::uint8_t controllerByte = 0xD4;
  // The text mode at power-on: 3 (colour, B800h) or 7 (monochrome, B000h).
  std::uint8_t mode = 3;
  std::optional<DisplayCombination> combination;  // none: 1Ah leaves AX alone
  std::optional<EgaInformation> egaInformation;   // none: BL stays 10h
  // The colour status port 3DAh: with it, its retrace bits (0 and 3) change
  // at every read, so a wait for either edge ends after a read or two;
  // without it the port is absent and reads FFh.
  bool colourRetraceToggles = true;
  // Bit 7 of the monochrome status port 3BAh (vertical sync on a Hercules
  // card) changes at every read; otherwise it stays 0.
  bool monoSyncToggles = false;
};

// The adapters of the command line: mda hercules cga ega ega-mono ega-std vga
// vga-mono mcga. The installer's display detection finds them as types 1, 2,
// 3, 5, 4, 10, 7, 6 and 9; types 8 (MCGA with combination code 0Bh) and 11
// (combination code 07h on the colour controller) need a configuration of
// their own. Every adapter powers on with 8 text pages in its mode.
std::optional<DisplayConfig> displayPreset(std::string_view name);
std::span<const std::string_view> displayPresetNames();

}  // namespace pc::bios
