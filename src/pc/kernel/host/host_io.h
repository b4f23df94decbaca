#pragma once

#include <cstdint>
#include <span>

#include "pc/kernel/drive.h"

// Reads and writes of a host file at an offset, with the retries the host
// asks for: an interrupted call is made again, a partial one goes on.
namespace pc::kernel {

// Reads `into.size()` bytes at `at`, or as many as the file holds there;
// `count` says how many came.
Status readAt(int fd, std::span<std::uint8_t> into, std::uint64_t at, std::uint32_t& count);

// Writes `data` at `at` until it is all written or the host stops; `done`
// says how far it got. The answer is the errno that stopped it, 0 when
// nothing did; a host that takes nothing without saying why is full.
int writeAt(int fd, std::span<const std::uint8_t> data, std::uint64_t at, std::uint32_t& done);

}  // namespace pc::kernel
