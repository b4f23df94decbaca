#pragma once

#include <cstdint>

#include "pc/key_source.h"
#include "pc/machine.h"

namespace screen {

// The BIOS requests the screen and keyboard routines make, each one INT with
// its registers loaded as a real-mode caller would load them and nothing
// else, so a trace shows the same registers whichever routine asked.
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

// What INT 10h 1Ah (read display combination) left: AL is 1Ah where the
// BIOS knows the function and what it was before (0) where it does not.
struct DisplayCombination {
  std::uint8_t status = 0;
  std::uint8_t active = 0;
};

// What INT 10h 12h with BL=10h (EGA information) left; a BIOS without it
// leaves BL at 10h.
struct EgaInformation {
  std::uint8_t modeFlag = 0;  // BH: 0 colour, 1 monochrome
  std::uint8_t memory = 0;    // BL
  std::uint8_t switches = 0;  // CL
};

// A rectangle of the screen, rows and columns 0-based.
struct Window {
  std::uint8_t top = 0;
  std::uint8_t left = 0;
  std::uint8_t bottom = 0;
  std::uint8_t right = 0;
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
// Moves the window's rows up by this many lines and fills the rows freed at
// the bottom with blanks of this attribute; 0 lines blanks the whole window.
void ScrollUp(pc::Machine& machine, std::uint8_t lines, std::uint8_t attribute,
              const Window& window);
DisplayCombination ReadDisplayCombination(pc::Machine& machine);
EgaInformation ReadEgaInformation(pc::Machine& machine);

// Takes the next key out of the buffer, waiting for one when it is empty.
pc::KeyStroke ReadKey(pc::Machine& machine);
// Whether a key waits in the buffer; leaves it there.
bool KeyWaiting(pc::Machine& machine);

// The size of one display page in bytes, from the BIOS data area.
std::uint16_t PageSize(const pc::Machine& machine);

}  // namespace bios
}  // namespace screen
