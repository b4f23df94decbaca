#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pc/kernel/drive.h"

namespace host::report {

struct Digest {
  std::uint64_t size = 0;
  std::string sha256;  // lower-case hex
};

// The size and SHA-256 of a file read through its drive, as DOS would read
// it; nothing when the drive has no disk or the file cannot be read whole.
std::optional<Digest> digestOf(pc::kernel::Drive& drive, const pc::kernel::Path& path);

}  // namespace host::report
