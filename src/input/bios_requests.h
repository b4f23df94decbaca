#pragma once

#include <cstdint>

#include "pc/key_source.h"
#include "pc/machine.h"

namespace input {

// The few BIOS requests the keyboard routines make, each one INT with its
// registers loaded as a real-mode caller would load them.
namespace bios {

struct VideoMode {
  std::uint8_t mode = 0;
  std::uint8_t columns = 0;
  std::uint8_t activePage = 0;
};

struct CursorReading {
  std::uint16_t shape = 0;     // start line high, end line low
  std::uint16_t position = 0;  // row high, column low, 0-based
};

VideoMode ReadVideoMode(pc::Machine& machine);
CursorReading ReadCursor(pc::Machine& machine, std::uint8_t page);
void SetCursorShape(pc::Machine& machine, std::uint16_t shape);
void SetCursorPosition(pc::Machine& machine, std::uint8_t page, std::uint8_t row,
                       std::uint8_t column);
// Writes one character with its attribute at the page's cursor; the cursor
// stays where it is.
void WriteCharAtCursor(pc::Machine& machine, std::uint8_t page, std::uint8_t character,
                       std::uint8_t attribute);

// Takes the next key out of the buffer, waiting for one when it is empty.
pc::KeyStroke ReadKey(pc::Machine& machine);
// Whether a key waits in the buffer; leaves it there.
bool KeyWaiting(pc::Machine& machine);

// The size of one display page in bytes, from the BIOS data area.
std::uint16_t PageSize(const pc::Machine& machine);

}  // namespace bios
}  // namespace input
