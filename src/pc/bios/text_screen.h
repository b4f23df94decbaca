#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "pc/memory.h"

namespace pc::bios {

// The box of scan lines an adapter draws each character in, and whether its
// BIOS stretches a cursor shape meant for an 8-line box onto a taller box,
// as the VGA's and the MCGA's do. A shape is given in the lines of this box.
struct CharacterBox {
  int height = 16;
  bool scalesCursor = true;
};

// The scan lines of the character box that the cursor covers, from the top,
// both included.
struct CursorLines {
  int first = 0;
  int last = 0;

  int count() const { return last - first + 1; }
  friend bool operator==(const CursorLines&, const CursorLines&) = default;
};

// One character cell of a text page: the character and its attribute.
struct TextCell {
  std::uint8_t character = 0x20;
  std::uint8_t attribute = 0x07;

  friend bool operator==(const TextCell&, const TextCell&) = default;
};

struct CursorSnapshot {
  int row = 1;              // 1-based
  int column = 1;           // 1-based
  std::uint16_t shape = 0;  // start line * 256 + end line
  bool visible = false;

  // The scan lines the shape names, from the top (bits 0-4 of each byte).
  int startLine() const { return (shape >> 8) & 0x1F; }
  int endLine() const { return shape & 0x1F; }

  // The lines the cursor covers on a box of this kind, as the adapter draws
  // it: nothing when it is hidden (see TextScreen) or falls below the box.
  std::optional<CursorLines> linesOn(const CharacterBox& box) const;

  friend bool operator==(const CursorSnapshot&, const CursorSnapshot&) = default;
};

// One display page as the screen shows it: the one picture of the screen
// that every reader takes (the terminal, the screen dumps, the pictures, the
// web page and the tests).
struct ScreenSnapshot {
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  std::array<std::array<std::uint8_t, kColumns>, kRows> characters{};
  std::array<std::array<std::uint8_t, kColumns>, kRows> attributes{};
  CursorSnapshot cursor;
  std::uint8_t mode = 0;
  std::uint8_t page = 0;

  // Mode 7: the attributes mean intense, underline and reverse, not colours.
  bool monochrome() const { return mode == 7; }

  // The cell at this row and column (0-based).
  TextCell cell(int row, int column) const {
    const auto r = static_cast<std::size_t>(row);
    const auto c = static_cast<std::size_t>(column);
    return {characters[r][c], attributes[r][c]};
  }

  // Row `row` (0-based) as its 80 glyphs of code page 437 in UTF-8.
  std::string rowText(int row) const;

  friend bool operator==(const ScreenSnapshot&, const ScreenSnapshot&) = default;
};

// Reads the screen back from video memory and the data area, the only places
// the PC keeps it. Every reader of the screen goes through this one, so that
// they agree on which memory is shown and whether the cursor is.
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
