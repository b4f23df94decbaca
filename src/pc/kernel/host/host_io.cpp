/*
 * Loops over pread and pwrite, which take an offset and leave the descriptor's own position alone.
 */
#include "pc/kernel/host/host_io.h"

#include <unistd.h>

#include <cerrno>

#include "pc/kernel/host/host_errors.h"

namespace pc::kernel {

Status readAt(int fd, std::span<std::uint8_t> into, std::uint64_t at, std::uint32_t& count) {
  count = 0;
  while (count < into.size()) {
    const ssize_t got =
        ::pread(fd, into.data() + count, into.size() - count, static_cast<off_t>(at + count));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return hostFailure(errno, HostOp::read);
    // End of file is no error: with 100 bytes left, a request for 512 gets 100, then 0, and
    // succeeds with `count` 100.
    if (got == 0) break;
    count += static_cast<std::uint32_t>(got);
  }
  return Status::success();
}

int writeAt(int fd, std::span<const std::uint8_t> data, std::uint64_t at, std::uint32_t& done) {
  done = 0;
  while (done < data.size()) {
    const ssize_t put =
        ::pwrite(fd, data.data() + done, data.size() - done, static_cast<off_t>(at + done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    // Without this, a host that takes nothing would keep the loop running forever; `done` still
    // holds what earlier rounds wrote.
    if (put == 0) return ENOSPC;
    done += static_cast<std::uint32_t>(put);
  }
  return 0;
}

}  // namespace pc::kernel
