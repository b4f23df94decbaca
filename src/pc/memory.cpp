/*
 * Maps 20-bit addresses onto two byte arrays. Byte and word accesses alike end in locate(), whose
 * null result is how the rest of the code recognises open bus.
 */
#include "pc/memory.h"

namespace pc {

const std::uint8_t* Memory::locate(std::uint32_t address) const {
  // Wraps at 1 MiB, so the at + 1 of a word at FFFFFh becomes address 0.
  address &= 0xFFFFF;
  if (address >= kBiosDataBase && address < kBiosDataBase + kBiosDataSize) {
    return &biosData_[address - kBiosDataBase];
  }
  if (address >= kVideoBase && address < kVideoBase + kVideoSize) {
    // B8000h, for example, gives index 8000h.
    return &video_[address - kVideoBase];
  }
  return nullptr;
}

std::uint8_t* Memory::locate(std::uint32_t address) {
  // The cast is sound because this overload runs only on a non-const Memory; both overloads share
  // one mapping.
  return const_cast<std::uint8_t*>(static_cast<const Memory*>(this)->locate(address));
}

std::uint8_t Memory::readLinear(std::uint32_t address) const {
  const std::uint8_t* cell = locate(address);
  return cell ? *cell : 0xFF;
}

void Memory::writeLinear(std::uint32_t address, std::uint8_t value) {
  if (std::uint8_t* cell = locate(address)) *cell = value;
}

std::uint8_t Memory::read8(std::uint16_t segment, std::uint16_t offset) const {
  return readLinear(linear(segment, offset));
}

void Memory::write8(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
  writeLinear(linear(segment, offset), value);
}

std::uint16_t Memory::read16(std::uint16_t segment, std::uint16_t offset) const {
  // The second byte follows in linear space: a word at offset FFFFh runs on past the segment.
  const std::uint32_t at = linear(segment, offset);
  return static_cast<std::uint16_t>(readLinear(at) | (readLinear(at + 1) << 8));
}

void Memory::write16(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
  const std::uint32_t at = linear(segment, offset);
  writeLinear(at, static_cast<std::uint8_t>(value));
  writeLinear(at + 1, static_cast<std::uint8_t>(value >> 8));
}

}  // namespace pc
