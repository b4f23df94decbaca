#pragma once

#include <optional>

#include "host/reading_interruption.h"
#include "host/running_digest.h"
#include "pc/kernel/drive.h"

namespace host::report {

// SHA-256 digests through libmd, for the bytes a run reads; empty, so that
// nothing is hashed, when libmd cannot be loaded (no digest is then given).
DigestStarter sha256Digests();

// The size and SHA-256 of a file read through its drive, as DOS would read
// it; nothing when the drive has no disk, the file cannot be read whole, or
// a signal from `interruption` stopped the reading first.
std::optional<Digest> digestOf(pc::kernel::Drive& drive, const pc::kernel::Path& path,
                               const Interruption& interruption = {});

}  // namespace host::report
