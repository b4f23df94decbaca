#pragma once

#include <array>
#include <cstdint>

#include "pc/dos_interface.h"

namespace dos {

// FailureCodes: 0 to 18 are the codes DOS returns for a refused INT 21h
// request; 19 to 32 are this program's own, for conditions DOS has no code
// for; 33 stands for every larger code.
namespace failure {
inline constexpr std::uint16_t none = 0;
inline constexpr std::uint16_t fileNotFound = pc::error::fileNotFound;
inline constexpr std::uint16_t accessDenied = pc::error::accessDenied;
inline constexpr std::uint16_t invalidDrive = pc::error::invalidDrive;
inline constexpr std::uint16_t badName = 19;
inline constexpr std::uint16_t shortWrite = 21;
inline constexpr std::uint16_t noSuchEntry = 22;
inline constexpr std::uint16_t invalidParameter = 26;
inline constexpr std::uint16_t bufferTooSmall = 27;
inline constexpr std::uint16_t lockViolation = 30;
inline constexpr std::uint16_t sharingViolation = 31;
inline constexpr std::uint16_t readOnlyEntry = 32;
inline constexpr std::uint16_t other = 33;
}  // namespace failure

// The ErrorNumber of each FailureCode.
inline constexpr std::array<std::uint8_t, 34> FailureTable = {
    0,  127, 53, 76, 78, 75, 52, 127, 127, 127, 127, 127, 127, 127, 127, 77, 75,
    74, 53,  64, 58, 61, 67, 62, 80,  81,  82,  83,  84,  73,  85,  86,  87, 127,
};

// The ErrorNumber of each INT 24h device error code; 13 stands for every
// larger code.
inline constexpr std::array<std::uint8_t, 14> DeviceErrorTable = {
    70, 68, 71, 57, 57, 57, 57, 72, 57, 27, 25, 57, 57, 127,
};

// The translations themselves, shared by SetDosError and SetDeviceError.
constexpr std::int16_t TranslateFailure(std::uint16_t code) {
  return FailureTable[code < failure::other ? code : failure::other];
}

constexpr std::int16_t TranslateDeviceError(std::uint16_t code) {
  const std::uint8_t low = static_cast<std::uint8_t>(code);
  return DeviceErrorTable[low < 13 ? low : 13];
}

}  // namespace dos
