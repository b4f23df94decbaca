#pragma once

#include <sys/types.h>

#include <optional>
#include <string_view>

#include "host/host_object.h"

namespace host {

// Which holders keep a lock out: any, for an exclusive lock; for a shared
// one only those that hold it exclusively, the others sharing it.
enum class Holders { any, exclusive };

// The process that holds a flock(2) lock on the host object, as the kernel
// lists it in /proc/locks, other than `self`; nothing when none is listed
// (or the list cannot be read). The pid is the one that took the lock, which
// for a lock inherited across fork may be a parent that has gone since.
std::optional<pid_t> lockHolder(HostId object, pid_t self, Holders holders = Holders::any);

// The same from the text of /proc/locks, which names each locked object as
// MAJOR:MINOR:INODE, the device numbers in hexadecimal.
std::optional<pid_t> lockHolderIn(std::string_view locks, HostId object, pid_t self,
                                  Holders holders = Holders::any);

}  // namespace host
