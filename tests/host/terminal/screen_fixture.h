#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/terminal/frame_writer.h"
#include "pc/clock.h"
#include "pc/cp437.h"
#include "pc/machine.h"
#include "test_support/virtual_terminal.h"

// The text screen that the frame writer's tests draw on a terminal. It is
// outside an unnamed namespace so that the tests of every file share one
// fixture class, as a test suite must.
namespace host::terminal {

// The BIOS colour order against the terminal's: blue and red change places.
inline constexpr int kAnsiOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A PC whose BIOS data area describes an 80x25 text mode; tests write video
// memory and the cursor as the BIOS would.
class Screen : public ::testing::Test {
 protected:
  void SetUp() override { textMode(3); }

  void textMode(std::uint8_t mode) {
    const bool mono = mode == 7;
    segment_ = mono ? 0xB000 : 0xB800;
    machine_.write8(0x40, 0x49, mode);
    machine_.write16(0x40, 0x4A, 80);
    machine_.write16(0x40, 0x4C, 4096);
    machine_.write8(0x40, 0x62, 0);
    machine_.write16(0x40, 0x63, mono ? 0x3B4 : 0x3D4);
    machine_.write16(0x40, 0x60, mono ? 0x0C0D : 0x0607);
    for (int i = 0; i < 2000; ++i) put(i / 80, i % 80, ' ', 0x07);
  }

  void put(int row, int column, std::uint8_t character, std::uint8_t attribute,
           std::uint16_t pageBase = 0) {
    const auto offset = static_cast<std::uint16_t>(pageBase + row * 160 + column * 2);
    machine_.write8(segment_, offset, character);
    machine_.write8(segment_, static_cast<std::uint16_t>(offset + 1), attribute);
  }

  void cursor(int row, int column, std::uint16_t shape) {
    machine_.write16(0x40, 0x50, static_cast<std::uint16_t>(row << 8 | column));
    machine_.write16(0x40, 0x60, shape);
  }

  std::string frame() { return writer_.frame(pc::bios::TextScreen(machine_.memory()).active()); }
  std::string frame(int rows) {
    return writer_.frame(pc::bios::TextScreen(machine_.memory()).active(), rows);
  }

  void expectCell(int row, int column, std::uint8_t character, int foreground, int background,
                  bool underline = false) {
    const auto got = terminal_.cell(row, column);
    const char32_t glyph = pc::cp437::toUnicode(character);
    if (glyph == U' ') {
      EXPECT_TRUE(got.glyph == U' ' || got.glyph == 0) << row << "," << column;
    } else {
      EXPECT_EQ(got.glyph, glyph) << row << "," << column << " byte " << int(character);
    }
    EXPECT_EQ(got.foreground, foreground) << row << "," << column;
    EXPECT_EQ(got.background, background) << row << "," << column;
    EXPECT_EQ(got.underline, underline) << row << "," << column;
  }

  pc::VirtualClock clock_;
  pc::Machine machine_{clock_};
  std::uint16_t segment_ = 0xB800;
  OutputTraits traits_{};
  FrameWriter writer_{traits_};
  test_support::VirtualTerminal terminal_{30, 100};
};

}  // namespace host::terminal
