#include "pc/memory.h"

#include <algorithm>
#include <cstring>

namespace pc {

std::uint8_t* Memory::locateRun(std::uint32_t address, std::uint32_t length) {
  const auto inside = [&](std::uint32_t base, std::uint32_t size) {
    return address >= base && address - base <= size && length <= size - (address - base);
  };
  if (inside(kBiosDataBase, kBiosDataSize)) return &biosData_[address - kBiosDataBase];
  if (inside(kVideoBase, kVideoSize)) return &video_[address - kVideoBase];
  return nullptr;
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
