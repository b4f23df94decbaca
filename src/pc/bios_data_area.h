#pragma once

#include <cstdint>

// Where the BIOS keeps its state in the data area at segment 40h. Programs
// read these bytes directly, so the BIOS's own services keep them the only
// copy of the truth, and both take the offsets from here.
namespace pc::bda {

inline constexpr std::uint16_t kSegment = 0x0040;

inline constexpr std::uint16_t kEquipment = 0x10;       // word; bits 4-5: initial video mode
inline constexpr std::uint16_t kMemoryKib = 0x13;       // word
inline constexpr std::uint16_t kKeyboardHead = 0x1A;    // word: offset of the oldest key
inline constexpr std::uint16_t kKeyboardTail = 0x1C;    // word: offset of the next free slot
inline constexpr std::uint16_t kKeyboardBuffer = 0x1E;  // 16 words, one always left free
inline constexpr std::uint16_t kKeyboardBufferEnd = 0x3E;

inline constexpr std::uint16_t kVideoMode = 0x49;        // byte
inline constexpr std::uint16_t kColumns = 0x4A;          // word
inline constexpr std::uint16_t kPageSize = 0x4C;         // word, bytes
inline constexpr std::uint16_t kPageStart = 0x4E;        // word, offset of the active page
inline constexpr std::uint16_t kCursorPositions = 0x50;  // 8 words: column low, row high
inline constexpr std::uint16_t kCursorShape = 0x60;      // word: end line low, start line high
inline constexpr std::uint16_t kActivePage = 0x62;       // byte
inline constexpr std::uint16_t kCrtcPort = 0x63;         // word: the CRT controller, 3B4h or 3D4h
inline constexpr std::uint16_t kTimerTicks = 0x6C;       // dword, ticks since midnight
inline constexpr std::uint16_t kMidnight = 0x70;         // byte, set when the ticks wrap
inline constexpr std::uint16_t kKeyboardStart = 0x80;    // word: offset of the buffer's start
inline constexpr std::uint16_t kKeyboardEnd = 0x82;      // word: offset just past its end
inline constexpr std::uint16_t kRowsMinusOne = 0x84;     // byte

}  // namespace pc::bda
