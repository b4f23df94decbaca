// The page's files live in Emscripten's in-memory file system, which keeps
// no extended attributes and reserves no space ahead; its C library declares
// these calls but has nothing behind them. They answer here as Linux does on
// a file system without the feature, which the kernel's host drive already
// handles: DOS attributes beyond read-only are not kept, and writes are not
// reserved ahead (memory is never full the way a disk is).

#include <errno.h>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/xattr.h>

extern "C" {

int fallocate(int, int, off_t, off_t) {
  errno = EOPNOTSUPP;
  return -1;
}

ssize_t lgetxattr(const char*, const char*, void*, size_t) {
  errno = ENOTSUP;
  return -1;
}

ssize_t fgetxattr(int, const char*, void*, size_t) {
  errno = ENOTSUP;
  return -1;
}

int lsetxattr(const char*, const char*, const void*, size_t, int) {
  errno = ENOTSUP;
  return -1;
}

int fsetxattr(int, const char*, const void*, size_t, int) {
  errno = ENOTSUP;
  return -1;
}

}  // extern "C"
