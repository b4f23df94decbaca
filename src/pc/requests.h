#pragma once

#include <cstdint>
#include <string_view>

#include "pc/dos_functions.h"
#include "pc/machine.h"
#include "pc/registers.h"

namespace pc {

// The software interrupts the PC answers and the ones it raises itself.
namespace interrupt {
inline constexpr std::uint8_t timerTick = 0x08;
inline constexpr std::uint8_t video = 0x10;
inline constexpr std::uint8_t keyboard = 0x16;
inline constexpr std::uint8_t userTimerTick = 0x1C;
inline constexpr std::uint8_t dos = 0x21;
inline constexpr std::uint8_t criticalError = 0x24;
}  // namespace interrupt

// INT 10h functions, by AH.
namespace video_fn {
inline constexpr std::uint8_t setMode = 0x00;
inline constexpr std::uint8_t setCursorShape = 0x01;
inline constexpr std::uint8_t setCursorPosition = 0x02;
inline constexpr std::uint8_t readCursor = 0x03;
inline constexpr std::uint8_t selectPage = 0x05;
inline constexpr std::uint8_t scrollUp = 0x06;
inline constexpr std::uint8_t scrollDown = 0x07;
inline constexpr std::uint8_t readCharacter = 0x08;
inline constexpr std::uint8_t writeCharacterAndAttribute = 0x09;
inline constexpr std::uint8_t writeCharacter = 0x0A;
inline constexpr std::uint8_t teletype = 0x0E;
inline constexpr std::uint8_t getMode = 0x0F;
inline constexpr std::uint8_t alternateSelect = 0x12;
// BL of alternateSelect: the request for the EGA information.
inline constexpr std::uint8_t egaInformation = 0x10;
inline constexpr std::uint8_t displayCombination = 0x1A;
}  // namespace video_fn

// The 80x25 text modes of INT 10h function 00h.
namespace video_mode {
inline constexpr std::uint8_t colourText = 0x03;
inline constexpr std::uint8_t monochromeText = 0x07;
}  // namespace video_mode

// INT 16h functions, by AH.
namespace keyboard_fn {
inline constexpr std::uint8_t readKey = 0x00;
inline constexpr std::uint8_t keyWaiting = 0x01;
inline constexpr std::uint8_t shiftFlags = 0x02;
inline constexpr std::uint8_t readExtendedKey = 0x10;
inline constexpr std::uint8_t extendedKeyWaiting = 0x11;
}  // namespace keyboard_fn

// What a request to this interrupt with this AH does, in a few words; empty
// for a request the PC does not know. Interrupts that take no function
// number (the ticks, the critical-error call) have one name for every AH.
std::string_view RequestName(std::uint8_t number, std::uint8_t function);

// The registers of a request with AH = function and AL = subfunction, the
// rest zero.
inline Registers Request(std::uint8_t function, std::uint8_t subfunction = 0) {
  Registers registers;
  registers.setAh(function);
  registers.setAl(subfunction);
  return registers;
}

// INT number with these registers loaded; the registers as the handler left
// them.
inline Registers Interrupt(Machine& machine, std::uint8_t number, Registers registers) {
  machine.interrupt(number, registers);
  return registers;
}

}  // namespace pc
