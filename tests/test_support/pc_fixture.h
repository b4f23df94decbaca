#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/bios/bios.h"
#include "pc/bios/display_config.h"
#include "pc/bios/keyboard.h"
#include "pc/bios/scripted_keys.h"
#include "pc/bios/text_layout.h"
#include "pc/bios/text_screen.h"
#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/registers.h"
#include "test_support/recording_sound_sink.h"

namespace test_support {

// A powered-on PC with one display adapter and its BIOS, the virtual clock,
// recorded sound and keys from `Keys` (scripted by default; a test that
// looks at the screen while the program waits brings a source of its own).
// It is read back the way a user would see it; rows and columns count from
// 1, as the program's own screen positions do.
template <class Keys = pc::bios::ScriptedKeys>
struct BasicPc {
  explicit BasicPc(const pc::bios::DisplayConfig& display) : config(display) {}
  explicit BasicPc(std::string_view preset = "vga")
      : BasicPc(pc::bios::displayPreset(preset).value()) {}
  BasicPc(const BasicPc&) = delete;
  BasicPc& operator=(const BasicPc&) = delete;

  pc::VirtualClock clock;
  pc::Machine machine{clock};
  Keys keys;
  RecordingSoundSink sound;
  pc::bios::DisplayConfig config;
  pc::bios::Bios bios{machine, config, keys, sound};
  pc::bios::Keyboard& keyboard = bios.keyboard();

  // The page on view, as the terminal and the screen dumps show it.
  pc::bios::ScreenSnapshot screen() const { return bios.screen().active(); }
  std::string row(int row) const { return screen().rowText(row - 1); }
  // The cursor shape as the BIOS data area holds it.
  std::uint16_t cursorShape() const { return machine.read16(0x40, 0x60); }
  // The cursor of the page on view, as the screen reader finds it.
  std::pair<int, int> hardwareCursor() const {
    const pc::bios::ScreenSnapshot s = screen();
    return {s.cursor.row, s.cursor.column};
  }

  pc::Registers video(pc::Registers r) {
    machine.interrupt(0x10, r);
    return r;
  }
  void setShape(std::uint16_t shape) {
    pc::Registers r;
    r.ax = 0x0100;
    r.cx = shape;
    video(r);
  }
  std::uint16_t shape() {
    pc::Registers r;
    r.ax = 0x0300;
    return video(r).cx;
  }
  // A page's cursor as INT 10h reports it to a program.
  std::pair<int, int> cursor(std::uint8_t page = 0) {
    pc::Registers r;
    r.ax = 0x0300;
    r.setBh(page);
    const std::uint16_t at = video(r).dx;
    return {(at >> 8) + 1, (at & 0xFF) + 1};
  }
  void showPage(std::uint8_t page) {
    pc::Registers r;
    r.ax = static_cast<std::uint16_t>(0x0500 | page);
    video(r);
  }

  pc::bios::TextLayout layout() const { return pc::bios::TextLayout::of(machine); }
  std::uint16_t at(int row, int column, int page) const {
    return layout().offset(page, row - 1, column - 1);
  }
  // Characters of n cells from a row and column, straight from video memory.
  std::string text(int row, int column, int n, int page = 0) const {
    std::string out;
    for (int i = 0; i < n; ++i) {
      out += static_cast<char>(machine.read8(layout().segment, at(row, column + i, page)));
    }
    return out;
  }
  std::vector<std::uint8_t> attributes(int row, int column, int n, int page = 0) const {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < n; ++i) {
      out.push_back(machine.read8(layout().segment,
                                  static_cast<std::uint16_t>(at(row, column + i, page) + 1)));
    }
    return out;
  }
  void fill(int row, int column, int n, char character, std::uint8_t attribute, int page = 0) {
    for (int i = 0; i < n; ++i) {
      machine.write16(
          layout().segment, at(row, column + i, page),
          static_cast<std::uint16_t>(static_cast<std::uint8_t>(character) | attribute << 8));
    }
  }
};

using Pc = BasicPc<>;

// Counts the software interrupts of one number.
struct InterruptCounter final : pc::InterruptObserver {
  explicit InterruptCounter(std::uint8_t watched) : number(watched) {}
  void requested(std::uint8_t n, const pc::Registers&) override {
    if (n == number) ++count;
  }
  void answered(std::uint8_t, const pc::Registers&, const pc::Registers&) override {}

  std::uint8_t number;
  int count = 0;
};

}  // namespace test_support
