/*
 * Asks the Linux block layer about an open device by ioctl; on other hosts the same functions
 * return fixed answers.
 */
#include "pc/kernel/fat/block_device.h"

#if defined(__linux__)
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

namespace pc::kernel {

#if defined(__linux__)

std::optional<std::uint64_t> blockDeviceBytes(int fd) {
  std::uint64_t bytes = 0;
  if (::ioctl(fd, BLKGETSIZE64, &bytes) != 0 || bytes == 0) return std::nullopt;
  return bytes;
}

bool blockDeviceReadOnly(int fd) {
  int readOnly = 0;
  // A failed query counts as writable.
  return ::ioctl(fd, BLKROGET, &readOnly) == 0 && readOnly != 0;
}

std::uint32_t blockDeviceLogicalBytes(int fd) {
  int bytes = 512;
  // Testing the signed value before the cast keeps a negative size from turning into a huge
  // unsigned one.
  if (::ioctl(fd, BLKSSZGET, &bytes) != 0 || bytes < 1) return 512;
  return static_cast<std::uint32_t>(bytes);
}

#else

std::optional<std::uint64_t> blockDeviceBytes(int) {
  return std::nullopt;
}
bool blockDeviceReadOnly(int) {
  return false;
}
std::uint32_t blockDeviceLogicalBytes(int) {
  return 512;
}

#endif

}  // namespace pc::kernel
