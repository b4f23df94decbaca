#pragma once

#include <array>
#include <cstdint>

#include "pc/memory.h"

namespace host::terminal {

enum class CursorShape : std::uint8_t { Underline, Block };

struct Cell {
  std::uint8_t character = 0x20;
  std::uint8_t attribute = 0x07;

  friend bool operator==(const Cell&, const Cell&) = default;
};

// What the display shows: the active page of text video memory and the
// hardware cursor, as the BIOS data area describes them. The terminal shows
// 80 columns and 25 rows; a mode with fewer columns leaves the rest blank.
struct ScreenImage {
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  std::array<Cell, kRows * kColumns> cells{};
  bool monochrome = false;  // mode 7: attributes mean bright, underline, reverse
  int cursorRow = 0;        // 0-based
  int cursorColumn = 0;
  bool cursorVisible = true;
  CursorShape cursorShape = CursorShape::Underline;

  const Cell& at(int row, int column) const { return cells[row * kColumns + column]; }
  Cell& at(int row, int column) { return cells[row * kColumns + column]; }

  friend bool operator==(const ScreenImage&, const ScreenImage&) = default;
};

// The active page and the cursor, as the BIOS's text screen reader finds
// them in the PC's memory.
ScreenImage captureScreen(const pc::Memory& memory);

// What a cursor of these scan lines (start in the high byte, end in the low
// byte, as INT 10h function 01h takes them) looks like on a character box of
// the given height in scan lines.
CursorShape cursorShapeOf(std::uint16_t shape, int characterHeight);

}  // namespace host::terminal
