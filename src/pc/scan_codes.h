#pragma once

#include <cstdint>

// The scan codes of a US keyboard's grey cursor and editing keys, as INT 16h
// reports them (with character 0) in AH. The program tells these keys apart
// by them and the front ends' key table types them, so both sides take the
// numbers from here.
namespace pc::scan_code {

inline constexpr std::uint8_t home = 0x47;
inline constexpr std::uint8_t up = 0x48;
inline constexpr std::uint8_t pgUp = 0x49;
inline constexpr std::uint8_t left = 0x4B;
inline constexpr std::uint8_t right = 0x4D;
inline constexpr std::uint8_t end = 0x4F;
inline constexpr std::uint8_t down = 0x50;
inline constexpr std::uint8_t pgDn = 0x51;
inline constexpr std::uint8_t ins = 0x52;
inline constexpr std::uint8_t del = 0x53;

}  // namespace pc::scan_code
