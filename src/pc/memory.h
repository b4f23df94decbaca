#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace pc {

// The real-mode address space, 20 bits wide. Only the areas that the program
// and the BIOS use exist: the BIOS data area at segment 40h and the text video
// memory from B000h to BFFFh (monochrome at B000h, colour at B800h, 32 KiB
// each). Every other address reads FFh and ignores writes, as open bus does.
class Memory {
 public:
  static constexpr std::uint32_t kBiosDataBase = 0x00400;
  static constexpr std::uint32_t kBiosDataSize = 0x100;
  static constexpr std::uint32_t kVideoBase = 0xB0000;
  static constexpr std::uint32_t kVideoSize = 0x10000;

  static std::uint32_t linear(std::uint16_t segment, std::uint16_t offset) {
    return ((static_cast<std::uint32_t>(segment) << 4) + offset) & 0xFFFFF;
  }

  std::uint8_t read8(std::uint16_t segment, std::uint16_t offset) const;
  void write8(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
  // Words are little-endian; each byte is mapped on its own, so a word that
  // straddles the end of an area is half open bus.
  std::uint16_t read16(std::uint16_t segment, std::uint16_t offset) const;
  void write16(std::uint16_t segment, std::uint16_t offset, std::uint16_t value);
  // Writes `count` copies of a word from segment:offset on, exactly as that
  // many write16 calls at offset, offset + 2, ... would, the offset wrapping
  // within its segment. A run that lies inside one area is written in one
  // pass, which is how the BIOS blanks 32 KiB of video memory at a mode set.
  void fill16(std::uint16_t segment, std::uint16_t offset, std::uint32_t count,
              std::uint16_t value);

  std::uint8_t readLinear(std::uint32_t address) const;
  void writeLinear(std::uint32_t address, std::uint8_t value);

  // The 64 KiB from B000:0000, for readers of the screen (dumps, the terminal).
  std::span<const std::uint8_t, kVideoSize> video() const { return video_; }

 private:
  std::uint8_t* locate(std::uint32_t address);
  const std::uint8_t* locate(std::uint32_t address) const;
  // The first of `length` bytes from `address` on when all of them lie in
  // one area without wrapping at 1 MiB, otherwise nullptr.
  std::uint8_t* locateRun(std::uint32_t address, std::uint32_t length);

  std::array<std::uint8_t, kBiosDataSize> biosData_{};
  std::array<std::uint8_t, kVideoSize> video_{};
};

// The accesses are defined here, where each caller's compiler sees them:
// the BIOS reads and writes video memory and its data area a byte or a word
// at a time, thousands of times to draw one screen.

inline const std::uint8_t* Memory::locate(std::uint32_t address) const {
  address &= 0xFFFFF;
  if (address >= kBiosDataBase && address < kBiosDataBase + kBiosDataSize) {
    return &biosData_[address - kBiosDataBase];
  }
  if (address >= kVideoBase && address < kVideoBase + kVideoSize) {
    return &video_[address - kVideoBase];
  }
  return nullptr;
}

inline std::uint8_t* Memory::locate(std::uint32_t address) {
  return const_cast<std::uint8_t*>(static_cast<const Memory*>(this)->locate(address));
}

inline std::uint8_t Memory::readLinear(std::uint32_t address) const {
  const std::uint8_t* cell = locate(address);
  return cell ? *cell : 0xFF;
}

inline void Memory::writeLinear(std::uint32_t address, std::uint8_t value) {
  if (std::uint8_t* cell = locate(address)) *cell = value;
}

inline std::uint8_t Memory::read8(std::uint16_t segment, std::uint16_t offset) const {
  return readLinear(linear(segment, offset));
}

inline void Memory::write8(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
  writeLinear(linear(segment, offset), value);
}

inline std::uint16_t Memory::read16(std::uint16_t segment, std::uint16_t offset) const {
  const std::uint32_t at = linear(segment, offset);
  return static_cast<std::uint16_t>(readLinear(at) | (readLinear(at + 1) << 8));
}

inline void Memory::write16(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
  const std::uint32_t at = linear(segment, offset);
  writeLinear(at, static_cast<std::uint8_t>(value));
  writeLinear(at + 1, static_cast<std::uint8_t>(value >> 8));
}

}  // namespace pc
