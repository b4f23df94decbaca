#include "host/lock_marks.h"

#include <fcntl.h>
#include <unistd.h>

namespace host {
namespace {

// Each kind of mark has a range of offsets as wide as a pid can be, and a
// run marks the byte at its own pid there: the lock the kernel reports as
// in the way then names its process, which /proc/locks does not for an open
// file description's locks.
constexpr off_t kMarkRange = off_t{1} << 32;

off_t rangeStart(LockMark mark) {
  return mark == LockMark::readsHere ? 0 : kMarkRange;
}

}  // namespace

bool setLockMark(int fd, LockMark mark) {
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = rangeStart(mark) + ::getpid();
  lock.l_len = 1;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

std::optional<pid_t> otherLockMark(int fd, LockMark mark) {
  // A write lock over the whole range would be stopped by any read lock in
  // it but the open file description's own; the kernel tells the first.
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = rangeStart(mark);
  probe.l_len = kMarkRange;
  if (::fcntl(fd, F_OFD_GETLK, &probe) != 0 || probe.l_type == F_UNLCK) return std::nullopt;
  return static_cast<pid_t>(probe.l_start - rangeStart(mark));
}

}  // namespace host
