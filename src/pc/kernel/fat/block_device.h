#pragma once

#include <cstdint>
#include <optional>

namespace pc::kernel {

// What the host's block-device driver tells of a device opened at `fd`. A
// host without block devices (the web page's) answers as for a device that
// cannot be asked: no size, writable, 512-byte blocks.

// The device's size in bytes; none when it cannot be told or is 0 (no
// medium).
std::optional<std::uint64_t> blockDeviceBytes(int fd);
// Whether the device refuses writes (a write-protected floppy, a read-only
// loop device, an SD card with its lock set).
bool blockDeviceReadOnly(int fd);
// The logical block size that transfers of a device opened with O_DIRECT
// must be aligned to.
std::uint32_t blockDeviceLogicalBytes(int fd);

}  // namespace pc::kernel
