#pragma once

#include <cstdint>

// What DOS tells a program about a failure: the code a function may return
// in AX, and the extended error (code, class, action, locus) of function 59h.
namespace pc::kernel {

namespace error {
inline constexpr std::uint16_t invalidFunction = 1;
inline constexpr std::uint16_t fileNotFound = 2;
inline constexpr std::uint16_t pathNotFound = 3;
inline constexpr std::uint16_t tooManyOpenFiles = 4;
inline constexpr std::uint16_t accessDenied = 5;
inline constexpr std::uint16_t invalidHandle = 6;
inline constexpr std::uint16_t invalidAccess = 12;
inline constexpr std::uint16_t invalidDrive = 15;
inline constexpr std::uint16_t noMoreFiles = 18;
inline constexpr std::uint16_t sharingViolation = 32;
inline constexpr std::uint16_t lockViolation = 33;
inline constexpr std::uint16_t invalidDiskChange = 34;
inline constexpr std::uint16_t cannotMake = 82;
inline constexpr std::uint16_t failOnCritical = 83;
// A device error code d reaches 59h as 19 + d.
inline constexpr std::uint16_t firstDeviceError = 19;
}  // namespace error

// The extended error of a critical error with this INT 24h device code.
constexpr std::uint16_t extendedCodeOfDevice(std::uint8_t deviceCode) {
  // Invalid disk change (0Fh) has an extended code of its own.
  constexpr std::uint8_t kInvalidDiskChangeDevice = 0x0F;
  return deviceCode == kInvalidDiskChangeDevice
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
