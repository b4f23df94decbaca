#pragma once

#include <cstdint>

#include "pc/machine.h"
#include "pc/registers.h"

namespace screen {

// One software interrupt with its registers loaded as a real-mode caller
// loads them; the registers as the handler left them.
inline pc::Registers callInterrupt(pc::Machine& machine, std::uint8_t number, std::uint16_t ax,
                                   std::uint16_t bx = 0, std::uint16_t cx = 0,
                                   std::uint16_t dx = 0) {
  pc::Registers registers;
  registers.ax = ax;
  registers.bx = bx;
  registers.cx = cx;
  registers.dx = dx;
  machine.interrupt(number, registers);
  return registers;
}

constexpr std::uint8_t kVideoInterrupt = 0x10;
constexpr std::uint8_t kKeyboardInterrupt = 0x16;
constexpr std::uint8_t kDosInterrupt = 0x21;

}  // namespace screen
