#pragma once

#include <string>
#include <string_view>

#include "pc/bios/bios.h"
#include "pc/bios/recording_sound_sink.h"
#include "pc/bios/scripted_keys.h"
#include "pc/machine.h"

namespace screen_tests {

// A powered-on PC with scripted keys, recorded sound and the virtual clock.
struct Pc {
  explicit Pc(const pc::bios::DisplayConfig& display) : bios(machine, display, keys, sound) {}
  explicit Pc(std::string_view preset = "vga") : Pc(pc::bios::displayPreset(preset).value()) {}

  pc::bios::ScreenSnapshot screen() const { return bios.screen().active(); }
  std::string row(int row) const { return screen().rows[row - 1]; }
  std::uint16_t cursorShape() const { return machine.read16(0x40, 0x60); }
  // The BIOS cursor of the active page, 1-based.
  std::pair<int, int> hardwareCursor() const {
    const pc::bios::ScreenSnapshot s = screen();
    return {s.cursor.row, s.cursor.column};
  }

  pc::VirtualClock clock;
  pc::Machine machine{clock};
  pc::bios::ScriptedKeys keys;
  pc::bios::RecordingSoundSink sound;
  pc::bios::Bios bios;
};

// Counts the software interrupts of one number.
struct InterruptCounter final : pc::InterruptObserver {
  explicit InterruptCounter(std::uint8_t number) : number(number) {}
  void requested(std::uint8_t n, const pc::Registers&) override {
    if (n == number) ++count;
  }
  void answered(std::uint8_t, const pc::Registers&, const pc::Registers&) override {}

  std::uint8_t number;
  int count = 0;
};

}  // namespace screen_tests
