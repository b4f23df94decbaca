#pragma once

#include <cstdint>
#include <string>

namespace dos {

// Only a drive argument's first byte counts; lower case is folded by taking
// 32 off every byte from 97 up, and the number is taken as an 8-bit value.

// For select and get drive: A is 0.
inline std::uint8_t SelectNumber(const std::string& drive) {
  std::uint8_t byte = static_cast<std::uint8_t>(drive.front());
  if (byte >= 97) byte = static_cast<std::uint8_t>(byte - 32);
  return static_cast<std::uint8_t>(byte - 65);
}

// For the disk figures: A is 1, and 0 (an empty argument, or the at sign)
// the current drive.
inline std::uint8_t DiskNumber(const std::string& drive) {
  if (drive.empty()) return 0;
  std::uint8_t byte = static_cast<std::uint8_t>(drive.front());
  if (byte >= 97) byte = static_cast<std::uint8_t>(byte - 32);
  return static_cast<std::uint8_t>(byte - 64);
}

}  // namespace dos
