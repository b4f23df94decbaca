#include "pc/memory.h"

#include <algorithm>
#include <cstring>

namespace pc {

const std::uint8_t* Memory::locate(std::uint32_t address) const {
  address &= 0xFFFFF;
  if (address >= kBiosDataBase && address < kBiosDataBase + kBiosDataSize) {
    return &biosData_[address - kBiosDataBase];
  }
  if (address >= kVideoBase && address < kVideoBase + kVideoSize) {
    return &video_[address - kVideoBase];
  }
  return nullptr;
}

std::uint8_t* Memory::locate(std::uint32_t address) {
  return const_cast<std::uint8_t*>(static_cast<const Memory*>(this)->locate(address));
}

std::uint8_t* Memory::locateRun(std::uint32_t address, std::uint32_t length) {
  const auto inside = [&](std::uint32_t base, std::uint32_t size) {
    return address >= base && address - base <= size && length <= size - (address - base);
  };
  if (inside(kBiosDataBase, kBiosDataSize)) return &biosData_[address - kBiosDataBase];
  if (inside(kVideoBase, kVideoSize)) return &video_[address - kVideoBase];
  return nullptr;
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
  const std::uint32_t at = linear(segment, offset);
  return static_cast<std::uint16_t>(readLinear(at) | (readLinear(at + 1) << 8));
}

void Memory::write16(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
  const std::uint32_t at = linear(segment, offset);
  writeLinear(at, static_cast<std::uint8_t>(value));
  writeLinear(at + 1, static_cast<std::uint8_t>(value >> 8));
}

void Memory::fill16(std::uint16_t segment, std::uint16_t offset, std::uint32_t count,
                    std::uint16_t value) {
  if (count == 0) return;
  const std::uint32_t bytes = 2 * count;
  // Only a run that neither wraps within its segment nor leaves its area is
  // one block of bytes; anything else goes word by word, with each byte
  // mapped on its own as write16 maps it.
  std::uint8_t* run =
      offset + bytes <= 0x10000 ? locateRun(linear(segment, offset), bytes) : nullptr;
  if (!run) {
    for (std::uint32_t word = 0; word < count; ++word) {
      write16(segment, static_cast<std::uint16_t>(offset + 2 * word), value);
    }
    return;
  }
  // The first word, then the words so far copied after themselves.
  run[0] = static_cast<std::uint8_t>(value);
  run[1] = static_cast<std::uint8_t>(value >> 8);
  for (std::uint32_t done = 2; done < bytes; done *= 2) {
    std::memcpy(run + done, run, std::min(done, bytes - done));
  }
}

}  // namespace pc
