#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace pc::kernel {

// A guess at where a file being written will end. A DOS program copies a
// file by reading a piece of it into a buffer and writing that buffer out
// again, so a write of the bytes that the last read of a host file put into
// a buffer most likely goes on with a copy of that file, and the copy will
// end as far past the write as that file went on past the read. The file
// written reserves host space up to there and no further, so that a whole
// copy has nothing to give back when it is closed. Only space is reserved on
// the guess: what a program reads or writes never depends on it.
class CopyHint {
 public:
  // A host file put `count` bytes into `buffer`, and holds `left` more
  // after them.
  static void noteRead(const std::uint8_t* buffer, std::uint32_t count, std::uint64_t left);

  // Where a file of which `data` is written at `position` will end, when
  // the write is of the bytes of the last read.
  static std::optional<std::uint64_t> expectedEnd(std::span<const std::uint8_t> data,
                                                  std::uint64_t position);
};

}  // namespace pc::kernel
