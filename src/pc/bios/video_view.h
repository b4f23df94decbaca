#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "pc/machine.h"

namespace pc::bios {

struct CursorSnapshot {
  int row = 1;              // 1-based
  int column = 1;           // 1-based
  std::uint16_t shape = 0;  // start line * 256 + end line
  bool visible = false;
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
};

// Reads the screen back from video memory and the data area, the only places
// the PC keeps it: for the terminal, the screen dumps and the tests.
//
// The cursor shows when the start line's bit 5 (the BIOS's "cursor off") is
// clear, the start line (bits 0-4) is not below the end line, it stands on
// the screen and the page is the one displayed.
class VideoView {
 public:
  explicit VideoView(const Machine& machine) : machine_(machine) {}

  ScreenSnapshot active() const;
  ScreenSnapshot page(std::uint8_t page) const;

  static bool shapeVisible(std::uint16_t shape);

 private:
  const Machine& machine_;
};

}  // namespace pc::bios
