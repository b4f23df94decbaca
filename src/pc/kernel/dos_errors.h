#pragma once

#include <cstdint>

#include "pc/dos_interface.h"

// What DOS tells a program about a failure: the code a function may return
// in AX, and the extended error (code, class, action, locus) of function 59h.
namespace pc::kernel {

// The extended error of a critical error with this INT 24h device code.
constexpr std::uint16_t extendedCodeOfDevice(std::uint8_t deviceCode) {
  // Invalid disk change has an extended code of its own.
  return deviceCode == device::invalidDiskChange
             ? error::invalidDiskChange
             : static_cast<std::uint16_t>(error::firstDeviceError + deviceCode);
}

// The code a function reports in AX for an internal error: the error
// itself when it is one of the function's documented codes, else the last
// of them (82 from mkdir becomes 5; a sharing violation on open becomes 5).
std::uint16_t codeForFunction(std::uint8_t function, std::uint16_t code);
// The code of the function's list that stands for everything else.
std::uint16_t fallbackCode(std::uint8_t function);

struct ExtendedError {
  std::uint16_t code = 0;
  std::uint8_t errorClass = 0;
  std::uint8_t action = 0;
  std::uint8_t locus = 0;
};

// Class, action and locus for a code. `callLocus` is the locus a file
// call leaves for the codes that take it from the call.
ExtendedError extendedErrorFor(std::uint16_t code, std::uint8_t callLocus = 2);

}  // namespace pc::kernel
