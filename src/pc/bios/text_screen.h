#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "pc/memory.h"

namespace pc::bios {

struct CursorSnapshot {
  int row = 1;              // 1-based
  int column = 1;           // 1-based
  std::uint16_t shape = 0;  // start line * 256 + end line
  bool visible = false;

  // The scan lines of the character box the cursor covers, from the top.
  int startLine() const { return (shape >> 8) & 0x1F; }
  int endLine() const { return shape & 0x1F; }
};

// One display page as the screen shows it.
struct ScreenSnapshot {
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  std::array<std::string, kRows> rows;  // 80 glyphs each, as UTF-8
  std::array<std::array<std::uint8_t, kColumns>, kRows> characters{};
  std::array<std::array<std::uint8_t, kColumns>, kRows> attributes{};
  CursorSnapshot cursor;
  std::uint8_t mode = 0;
  std::uint8_t page = 0;

  // Mode 7: the attributes mean intense, underline and reverse, not colours.
  bool monochrome() const { return mode == 7; }
};

// Reads the screen back from video memory and the data area, the only places
// the PC keeps it. Every reader of the screen (the terminal, the screen
// dumps, the pictures and the tests) goes through this one, so that they
// agree on which memory is shown and whether the cursor is.
//
// The mode picks the segment, as it does on the adapters: B000h for mode 7,
// B800h otherwise. A mode narrower than 80 columns leaves the rest blank.
// The cursor shows when the start line's bit 5 (the BIOS's "cursor off") is
// clear, the start line (bits 0-4) is not below the end line, it stands on
// the screen and the page is the one displayed.
class TextScreen {
 public:
  explicit TextScreen(const Memory& memory) : memory_(memory) {}

  ScreenSnapshot active() const;
  ScreenSnapshot page(std::uint8_t page) const;

  static bool shapeVisible(std::uint16_t shape);

 private:
  const Memory& memory_;
};

}  // namespace pc::bios
