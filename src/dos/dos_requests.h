/*
 * Names DOS functions by their AH value and builds and issues requests for them. Request fills AX,
 * the caller adds whatever other registers the function takes, and Dos raises the interrupt and
 * returns the registers as the call left them.
 */
#pragma once

#include <cstdint>

#include "pc/machine.h"
#include "pc/registers.h"

namespace dos {

// INT 21h function numbers the services use.
namespace fn {
inline constexpr std::uint8_t selectDrive = 0x0E;
inline constexpr std::uint8_t currentDrive = 0x19;
inline constexpr std::uint8_t setTransferArea = 0x1A;
inline constexpr std::uint8_t setVector = 0x25;
inline constexpr std::uint8_t version = 0x30;
inline constexpr std::uint8_t getVector = 0x35;
inline constexpr std::uint8_t diskFreeSpace = 0x36;
inline constexpr std::uint8_t makeDirectory = 0x39;
inline constexpr std::uint8_t changeDirectory = 0x3B;
inline constexpr std::uint8_t create = 0x3C;
inline constexpr std::uint8_t open = 0x3D;
inline constexpr std::uint8_t close = 0x3E;
inline constexpr std::uint8_t read = 0x3F;
inline constexpr std::uint8_t write = 0x40;
inline constexpr std::uint8_t remove = 0x41;
inline constexpr std::uint8_t attributes = 0x43;
inline constexpr std::uint8_t terminate = 0x4C;
inline constexpr std::uint8_t findFirst = 0x4E;
// Continues from the record findFirst left in the transfer area, so that area must stay in place
// between the calls.
inline constexpr std::uint8_t findNext = 0x4F;
inline constexpr std::uint8_t fileTimes = 0x57;
inline constexpr std::uint8_t extendedError = 0x59;
}  // namespace fn

inline constexpr std::uint8_t kDosInterrupt = 0x21;
inline constexpr std::uint8_t kCriticalErrorInterrupt = 0x24;

// The registers of a request with AH = function and AL = subfunction.
inline pc::Registers Request(std::uint8_t function, std::uint8_t subfunction = 0) {
  // For example, getVector with kCriticalErrorInterrupt gives AX = 3524h.
  pc::Registers registers;
  registers.setAh(function);
  registers.setAl(subfunction);
  return registers;
}

// A request made straight to DOS, outside CallDos.
inline pc::Registers Dos(pc::Machine& machine, pc::Registers registers) {
  // The answer lands in this function's own copy. Carry is not examined here, so the caller must
  // test it.
  machine.interrupt(kDosInterrupt, registers);
  return registers;
}

}  // namespace dos
